// The polled serial library of serialchat over a pseudo-terminal pair: the
// slave is the port, the master the far end of the line.
#include "serial/chat/serial.h"

#include "tests/support/stdout_capture.h"
#include "tests/console_harness/pty_pair.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

using namespace console_harness;

namespace {

// Fixture that opens the pseudo-terminal's slave as the port in mode 0, which ChatOpen shows is
// blocking, before each test, and closes it after.
class ChatPort : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Anything serial_open prints during setup is captured and dropped.
        StdoutCapture quiet;
        fd = serial_open(pty.slave_path().c_str(), 0);
        // If the open failed, fd holds a negative value and TearDown skips the close.
        ASSERT_GE(fd, 0);
    }
    void TearDown() override
    {
        if (fd >= 0)
            serial_close(fd);
    }

    PtyPair pty;
    int fd = -1;
    char buf[256];
};

// Expected termios for one configuration function: the input and local flags and the VEOF and VMIN
// slots, with every other control character zero.
struct LineConfig {
    const char *name;
    void (*apply)(int);
    tcflag_t iflag, lflag;
    cc_t veof, vmin;
};

TEST_F(ChatPort, ConfigurationsAreBuiltFromScratch)
{
    // Canonical ignores parity errors, maps CR to NL, sets ICANON only, VEOF 4 and VMIN 1.
    // Non-canonical sets IGNPAR only, no local flags and VMIN 5.
    const LineConfig configs[] = {
        {"canonical", serial_set_canonical, IGNPAR | ICRNL, ICANON, 4, 1},
        {"non-canonical", serial_set_non_canonical, IGNPAR, 0, 0, 5},
    };
    for (const auto &c : configs) {
        SCOPED_TRACE(c.name);
        // Start from settings the configuration must not keep.
        termios before = pty.settings();
        cfmakeraw(&before);
        // IXON, ISTRIP, ECHO, ISIG, VINTR and 9600 baud are each set so that a function that only
        // edited the current settings would leave one of them behind.
        before.c_iflag |= IXON | ISTRIP;
        before.c_lflag |= ECHO | ISIG;
        before.c_cc[VINTR] = 3;
        cfsetspeed(&before, B9600);
        pty.set_settings(before);

        c.apply(fd);
        termios t{};
        ASSERT_EQ(tcgetattr(fd, &t), 0);
        EXPECT_EQ(t.c_iflag, c.iflag);
        // Output processing is cleared in both configurations.
        EXPECT_EQ(t.c_oflag, 0u);
        EXPECT_EQ(t.c_lflag, c.lflag);
        // A pseudo-terminal keeps the speed, flow control, CLOCAL and CREAD
        // as set; it forces the character size and parity itself.
        const tcflag_t kept = CBAUD | CRTSCTS | CLOCAL | CREAD;
        // Both configurations set 38400 baud, hardware flow control, CLOCAL and CREAD, replacing
        // the 9600 set above.
        EXPECT_EQ(t.c_cflag & kept, tcflag_t(B38400 | CRTSCTS | CLOCAL | CREAD));
        EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
        EXPECT_EQ(cfgetispeed(&t), speed_t(B38400));
        EXPECT_EQ(cfgetospeed(&t), speed_t(B38400));
        // Each control character other than VEOF and VMIN must be zero, including VTIME and the
        // VINTR of 3 set above.
        for (int slot = 0; slot < NCCS; ++slot) {
            cc_t want = slot == VEOF ? c.veof : slot == VMIN ? c.vmin : 0;
            EXPECT_EQ(t.c_cc[slot], want) << "slot " << slot;
        }
    }
}

TEST_F(ChatPort, ConfigurationDiscardsUnreadInput)
{
    serial_set_canonical(fd);
    // In canonical mode the whole line becomes readable once the newline arrives.
    pty.send("stale\n");
    pollfd p = {fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1); // the line has reached the port
    // Configuring again must discard the unread line, so the read below finds nothing.
    serial_set_canonical(fd);
    StdoutCapture out;
    // Last argument 1 makes the timeout print; 0 bytes are returned.
    EXPECT_EQ(serial_read_poll(fd, buf, 50, 1), 0);
    EXPECT_EQ(out.text(), "reading(poll) timeout(50 msec).\n");
}

TEST(ChatOpen, ModesChooseBlockingOrNot)
{
    PtyPair pty;
    const struct {
        int mode;
        bool non_blocking;
    } cases[] = {{1, true}, {2, true}, {0, false}, {3, false}, {-1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        int fd = serial_open(pty.slave_path().c_str(), c.mode);
        ASSERT_GE(fd, 0);
        int flags = fcntl(fd, F_GETFL);
        // Each mode tried opens the port for both reading and writing.
        EXPECT_EQ((flags & O_ACCMODE), O_RDWR);
        EXPECT_EQ((flags & O_NONBLOCK) != 0, c.non_blocking);
        serial_close(fd);
    }
}

TEST(ChatOpen, MissingDeviceIsReported)
{
    StdoutCapture out;
    EXPECT_EQ(serial_open("/nonexistent/port", 0), -1);
    // On failure serial_open returns -1 and prints the path it tried to standard output.
    EXPECT_EQ(out.text(), "serial_open(/nonexistent/port) error!\n");
}

TEST_F(ChatPort, BlockingReadClearsNonBlockingFlag)
{
    // Mode 1 opens non-blocking, yet serial_read must wait for the line and leave the descriptor
    // blocking.
    int nb = serial_open(pty.slave_path().c_str(), 1);
    ASSERT_GE(nb, 0);
    serial_set_canonical(nb);
    pty.send("abc\n");
    // 4 bytes: the three letters and the newline.
    EXPECT_EQ(serial_read(nb, buf, 0), 4);
    EXPECT_STREQ(buf, "abc\n");
    EXPECT_EQ(fcntl(nb, F_GETFL) & O_NONBLOCK, 0);
    serial_close(nb);
}

// Each canonical read delivers at most 4 bytes, so the 11 bytes arrive as 4 + 4 + 3, with the
// newline in the last piece.
TEST_F(ChatPort, CanonicalLineArrivesInChunksOfFour)
{
    serial_set_canonical(fd);
    pty.send("0123456789\n");
    const char *pieces[] = {"0123", "4567", "89\n"};
    for (const char *piece : pieces) {
        // Filling with 'X' first shows that serial_read writes a terminator after each piece;
        // without one STREQ would see the stale bytes.
        std::memset(buf, 'X', sizeof buf);
        EXPECT_EQ(serial_read(fd, buf, 0), int(std::strlen(piece)));
        EXPECT_STREQ(buf, piece);
    }
}

TEST_F(ChatPort, CarriageReturnArrivesAsNewline)
{
    serial_set_canonical(fd);
    pty.send("ab\r");
    // ICRNL turns the CR into NL, giving 3 bytes, "ab\n".
    EXPECT_EQ(serial_read(fd, buf, 0), 3);
    EXPECT_STREQ(buf, "ab\n");
}

TEST_F(ChatPort, CtrlDAtLineStartReadsAsZero)
{
    serial_set_canonical(fd);
    pty.send("\x04");
    std::memset(buf, 'X', sizeof buf);
    // Ctrl-D, the VEOF character 4, at the start of a line ends the read with 0 bytes, and a
    // terminator is still stored.
    EXPECT_EQ(serial_read(fd, buf, 0), 0);
    EXPECT_EQ(buf[0], '\0');
}

TEST_F(ChatPort, TimeoutsPrintTheirArgument)
{
    serial_set_canonical(fd);
    StdoutCapture out;
    // With no input each wait returns 0, and the poll variant prints only when its last argument
    // is 1.
    EXPECT_EQ(serial_read_poll(fd, buf, 500, 1), 0);
    EXPECT_EQ(serial_read_poll(fd, buf, 20, 0), 0); // silent
    EXPECT_EQ(serial_read_poll(fd, buf, 0, 1), 0);  // returns at once
    // The select variant takes its timeout in seconds and has no flag to silence it.
    EXPECT_EQ(serial_read_select(fd, buf, 1), 0);
    EXPECT_EQ(out.text(), "reading(poll) timeout(500 msec).\n"
                          "reading(poll) timeout(0 msec).\n"
                          "reading(select) timeout(1 sec).\n");
}

TEST_F(ChatPort, WaitingReadsTakeOneChunk)
{
    serial_set_canonical(fd);
    pty.send("hello\n");
    // A waiting read takes one chunk of up to 4 bytes, "hell"; the select read then takes the
    // remaining 2, "o\n".
    EXPECT_EQ(serial_read_poll(fd, buf, 5000, 1), 4);
    EXPECT_STREQ(buf, "hell");
    EXPECT_EQ(serial_read_select(fd, buf, 5), 2);
    EXPECT_STREQ(buf, "o\n");
}

TEST_F(ChatPort, WaitingWritesSendTheWholeString)
{
    // Each write returns the full string length, and all 11 bytes reach the far end in call order.
    EXPECT_EQ(serial_write_poll(fd, "poll", 100), 4);
    EXPECT_EQ(serial_write_select(fd, "select", 1), 6);
    EXPECT_EQ(serial_write(fd, "!"), 1);
    EXPECT_EQ(pty.receive(11), "pollselect!");
}

// A descriptor number that was open a moment ago and is closed now, far
// above the numbers the test itself opens: select fails on it, poll reports
// it as invalid (a positive count, the descriptor not ready).
int closed_descriptor()
{
    // F_DUPFD gives the lowest free number at or above 200; closing it at once leaves a number
    // known to be closed.
    int fd = fcntl(0, F_DUPFD, 200);
    close(fd);
    return fd;
}

TEST(ChatWaitFailures, SelectFailsOnABadDescriptor)
{
    char buf[8] = "XXXXXXX";
    StdoutCapture out;
    int bad = closed_descriptor();
    // Given the closed descriptor, both select variants return negative and print a failure line.
    EXPECT_LT(serial_read_select(bad, buf, 1), 0);
    EXPECT_LT(serial_write_select(bad, "x", 1), 0);
    // A negative descriptor: refused at once, not after the timeout.
    errno = 0;
    EXPECT_LT(serial_read_select(-1, buf, 5), 0);
    // select refuses a negative descriptor with EBADF, which stays in errno after the call.
    EXPECT_EQ(errno, EBADF);
    errno = 0;
    EXPECT_LT(serial_write_select(-1, "x", 5), 0);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(out.text(), "reading(select) failed.\nwriting(select) failed.\n"
                          "reading(select) failed.\nwriting(select) failed.\n");
    // Nothing was read, so buf still holds its 'X's.
    EXPECT_STREQ(buf, "XXXXXXX");
}

TEST(ChatWaitFailures, PollNotReadyGivesItsCountAndTransfersNothing)
{
    char buf[8] = "XXXXXXX";
    StdoutCapture out;
    int bad = closed_descriptor();
    // poll counts the closed descriptor as ready with POLLNVAL. Both functions return that count
    // of 1, transfer nothing and print nothing, even with printing on.
    EXPECT_EQ(serial_read_poll(bad, buf, 100, 1), 1);
    EXPECT_EQ(serial_write_poll(bad, "x", 100), 1);
    EXPECT_EQ(out.text(), "");
    EXPECT_STREQ(buf, "XXXXXXX");
}

// An empty handler, so SIGALRM interrupts the wait instead of ending the process.
extern "C" void ignore_alarm(int)
{
}

TEST(ChatWaitFailures, InterruptedPollFailsEvenWhenNotVerbose)
{
    PtyPair pty;
    int fd = serial_open(pty.slave_path().c_str(), 0);
    ASSERT_GE(fd, 0);
    serial_set_canonical(fd);
    struct sigaction sa {};
    sa.sa_handler = ignore_alarm; // no SA_RESTART: the wait is interrupted
    sigaction(SIGALRM, &sa, nullptr);
    itimerval timer{};
    // A one-shot 50 ms timer (it_interval stays zero) that fires long before the 10 s poll
    // timeout.
    timer.it_value.tv_usec = 50000;
    setitimer(ITIMER_REAL, &timer, nullptr);
    char buf[8];
    StdoutCapture out;
    // The interrupted poll fails, and the failure is printed even though the last argument 0 turns
    // printing off.
    EXPECT_LT(serial_read_poll(fd, buf, 10000, 0), 0);
    EXPECT_EQ(out.text(), "reading(poll) failed.\n");
    // Restores the default disposition so later tests do not run with the empty handler.
    signal(SIGALRM, SIG_DFL);
    serial_close(fd);
}

TEST_F(ChatPort, SelectVariantsServeDescriptorsBeyondTheSetSize)
{
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    // Raises the soft descriptor limit, capped at the hard limit, so that a descriptor past
    // FD_SETSIZE can exist.
    if (lim.rlim_cur <= FD_SETSIZE + 10) {
        lim.rlim_cur = std::min<rlim_t>(lim.rlim_max, FD_SETSIZE + 100);
        setrlimit(RLIMIT_NOFILE, &lim);
    }
    // A duplicate of the port numbered at least FD_SETSIZE + 5, beyond what an fd_set can hold,
    // yet the select variants must still serve it.
    int big = fcntl(fd, F_DUPFD, FD_SETSIZE + 5);
    if (big < 0)
        GTEST_SKIP() << "cannot open a descriptor beyond FD_SETSIZE here";
    serial_set_canonical(big);
    {
        StdoutCapture out;
        // A 0-second wait on an empty line returns 0 and prints its timeout.
        EXPECT_EQ(serial_read_select(big, buf, 0), 0);
        EXPECT_EQ(out.text(), "reading(select) timeout(0 sec).\n");
    }
    {
        StdoutCapture out; // a negative timeout fails, as select would
        EXPECT_LT(serial_read_select(big, buf, -1), 0);
        EXPECT_EQ(out.text(), "reading(select) failed.\n");
    }
    pty.send("ok\n");
    // 3 bytes fit within one 4-byte chunk.
    EXPECT_EQ(serial_read_select(big, buf, 5), 3);
    EXPECT_STREQ(buf, "ok\n");
    EXPECT_EQ(serial_write_select(big, "far", 1), 3);
    EXPECT_EQ(pty.receive(3), "far");
    // Closed directly, because big is only a duplicate; fd stays open for TearDown.
    close(big);
}

} // namespace
