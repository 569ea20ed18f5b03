// The line serial library over a pseudo-terminal pair: the slave is the
// port, the master the far end of the line.
#include "serial/test02/serial.h"

#include "tests/support/stdout_capture.h"
#include "tests/console_harness/pty_pair.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace console_harness;

namespace {

constexpr size_t kMaxLine = SERIAL_LINE_BUFFER - 1;

class LinePort : public ::testing::Test {
protected:
    void SetUp() override
    {
        StdoutCapture quiet;
        fd = serial_open(pty.slave_path().c_str(), 0);
        ASSERT_GE(fd, 0);
        serial_setting(fd);
    }
    void TearDown() override
    {
        if (fd >= 0)
            serial_close(fd);
    }

    // Bytes that have reached the port and wait to be read.
    int waiting() const
    {
        int n = 0;
        ioctl(fd, FIONREAD, &n);
        return n;
    }

    PtyPair pty;
    int fd = -1;
};

TEST_F(LinePort, SettingAppliesTheRawRecordAndDiscardsPendingInput)
{
    // Start from settings the configuration must not keep.
    termios before = pty.settings();
    before.c_iflag |= IXON | ICRNL;
    before.c_oflag |= OPOST;
    before.c_lflag |= ICANON | ECHO | ISIG;
    before.c_cflag |= CRTSCTS | PARENB;
    cfsetspeed(&before, B9600);
    pty.set_settings(before);

    pty.send("stale\n");
    ASSERT_TRUE(wait_until([&] { return waiting() == 6; }));
    serial_setting(fd);
    EXPECT_EQ(waiting(), 0) << "data received before the configuration was kept";

    termios t{};
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    EXPECT_EQ(t.c_cflag, tcflag_t(B115200 | CS8 | CLOCAL | CREAD));
    EXPECT_EQ(t.c_cflag, 0x18B2u);
    EXPECT_EQ(t.c_iflag, tcflag_t(IGNPAR));
    EXPECT_EQ(t.c_oflag, 0u);
    EXPECT_EQ(t.c_lflag, 0u);
    EXPECT_EQ(t.c_line, 0);
    EXPECT_EQ(cfgetispeed(&t), speed_t(B115200));
    EXPECT_EQ(cfgetospeed(&t), speed_t(B115200));
    for (size_t i = 0; i < NCCS; ++i) {
        cc_t expected = i == VEOF ? 4 : i == VTIME ? 5 : i == VMIN ? 1 : 0;
        EXPECT_EQ(t.c_cc[i], expected) << "c_cc slot " << i;
    }
}

TEST_F(LinePort, OpenModes)
{
    const struct {
        int mode;
        bool non_blocking;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {-1, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        int other = serial_open(pty.slave_path().c_str(), c.mode);
        ASSERT_GE(other, 0);
        EXPECT_EQ((fcntl(other, F_GETFL) & O_NONBLOCK) != 0, c.non_blocking);
        EXPECT_EQ(serial_close(other), 0);
    }

    StdoutCapture out;
    EXPECT_EQ(serial_open("/nonexistent/port", 0), -1);
    EXPECT_EQ(out.text(), "serial_open(/nonexistent/port) error!\n");
}

TEST_F(LinePort, WriteSendsTheGivenBytesAndReportsFailure)
{
    EXPECT_EQ(serial_write(fd, "one\ntwo", 4), 4);
    EXPECT_EQ(pty.receive(4), "one\n");

    StdoutCapture out;
    EXPECT_LT(serial_write(-1, "x\n", 2), 0);
    EXPECT_EQ(out.text(), "serial_write() error!\n");
}

TEST_F(LinePort, ReadModeSetsTheBlockingStatus)
{
    char buf[SERIAL_LINE_BUFFER];
    // Non-blocking, nothing waiting: the read fails before a line end.
    EXPECT_EQ(serial_read(fd, buf, 1), -1);
    EXPECT_NE(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);

    pty.send("x\n");
    ASSERT_TRUE(wait_until([&] { return waiting() == 2; }));
    EXPECT_EQ(serial_read(fd, buf, 0), 2);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_STREQ(buf, "x\n");
}

// serial_read on a thread of its own, so that the far end can speak chunk
// by chunk while the call waits. The buffer is exactly the line buffer size
// on the heap, so that the address sanitizer sees any write past it.
class BackgroundRead {
public:
    BackgroundRead(int fd, PtyPair &line) : fd_(fd), line_(line), buf_(new char[SERIAL_LINE_BUFFER])
    {
        std::memset(buf_.get(), 'U', SERIAL_LINE_BUFFER); // not yet cleared
        std::promise<pid_t> tid;
        auto started = tid.get_future();
        result_ = done_.get_future();
        thread_ = std::thread([this, &tid] {
            tid.set_value(static_cast<pid_t>(syscall(SYS_gettid)));
            done_.set_value(serial_read(fd_, buf_.get(), 0));
        });
        tid_ = started.get();
    }
    ~BackgroundRead()
    {
        if (thread_.joinable()) {
            line_.close_master(); // frees a call that still waits
            thread_.join();
        }
    }

    // Waits until the call is blocked in a read of the port into the buffer
    // at offset; returns the number of bytes that read asked for, or -1 when
    // it did not get there in time.
    long blocked_at(size_t offset) const
    {
        const auto at = reinterpret_cast<unsigned long>(buf_.get() + offset);
        long count = -1;
        wait_until(
            [&] {
                std::ifstream in("/proc/self/task/" + std::to_string(tid_) + "/syscall");
                long nr = -1;
                unsigned long args[3] = {};
                in >> nr >> std::hex >> args[0] >> args[1] >> args[2];
                if (!in || nr != SYS_read || args[0] != unsigned(fd_) || args[1] != at)
                    return false;
                count = static_cast<long>(args[2]);
                return true;
            },
            30000);
        return count;
    }

    // The call's result. A call still waiting after 30 s is a failure: the
    // line is hung up to end it.
    int result()
    {
        if (result_.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "serial_read did not return";
            line_.close_master();
        }
        thread_.join();
        return result_.get();
    }
    const char *buf() const { return buf_.get(); }

    // Whether /proc shows where a thread of this program waits: tried once
    // on a read of a pipe. Not so on a kernel without /proc/<tid>/syscall,
    // nor under a user-mode emulator, where /proc shows the emulator's own
    // system calls.
    static bool observable()
    {
        static const bool shown = [] {
            int ends[2];
            if (pipe(ends) != 0)
                return false;
            char byte = 0;
            std::promise<pid_t> tid;
            auto started = tid.get_future();
            std::thread reader([&] {
                tid.set_value(static_cast<pid_t>(syscall(SYS_gettid)));
                (void)read(ends[0], &byte, 1);
            });
            const std::string path =
                "/proc/self/task/" + std::to_string(started.get()) + "/syscall";
            const auto at = reinterpret_cast<unsigned long>(&byte);
            const bool seen = wait_until(
                [&] {
                    std::ifstream in(path);
                    long nr = -1;
                    unsigned long args[3] = {};
                    in >> nr >> std::hex >> args[0] >> args[1] >> args[2];
                    return in && nr == SYS_read && args[0] == unsigned(ends[0]) && args[1] == at;
                },
                2000);
            (void)write(ends[1], "x", 1);
            reader.join();
            close(ends[0]);
            close(ends[1]);
            return seen;
        }();
        return shown;
    }

private:
    int fd_;
    PtyPair &line_;
    std::unique_ptr<char[]> buf_;
    std::promise<int> done_;
    std::future<int> result_;
    std::thread thread_;
    pid_t tid_ = 0;
};

struct ChunkCase {
    const char *name;
    std::vector<std::string> chunks; // as the far end sends them
};

void PrintTo(const ChunkCase &c, std::ostream *os)
{
    *os << c.name;
}

class LineReadChunks : public LinePort, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(LineReadChunks, ReturnsTheWholeLineOnceItsEndHasArrived)
{
    if (!BackgroundRead::observable())
        GTEST_SKIP()
            << "/proc does not show where this program's threads wait (no /proc/<tid>/syscall, "
               "or an emulator whose own system calls it shows)";

    BackgroundRead reader(fd, pty);
    std::string line;
    for (const auto &chunk : GetParam().chunks) {
        long asked = reader.blocked_at(line.size());
        ASSERT_GT(asked, 0) << "serial_read is not waiting at offset " << line.size();
        EXPECT_LE(size_t(asked), kMaxLine - line.size()) << "a read may overrun the buffer";
        pty.send(chunk);
        line += chunk;
    }
    ASSERT_EQ(reader.result(), int(line.size()));
    EXPECT_EQ(std::string(reader.buf(), line.size()), line);
    for (size_t i = line.size(); i < SERIAL_LINE_BUFFER; ++i)
        ASSERT_EQ(reader.buf()[i], '\0') << "offset " << i;
}

INSTANTIATE_TEST_SUITE_P(
    LinePort, LineReadChunks,
    ::testing::Values(ChunkCase{"chunks_of_1_6_4", {"a", "bcdefg", "hij\n"}},
                      ChunkCase{"carriage_return_alone", {"li", "ne\r"}},
                      ChunkCase{"two_lines_in_one_chunk", {"one\ntwo\n"}},
                      ChunkCase{"line_end_inside_a_chunk", {"a\nb", "c\n"}},
                      ChunkCase{"carriage_return_inside_a_chunk", {"a\rb", "c", "\r"}}),
    [](const ::testing::TestParamInfo<ChunkCase> &info) { return std::string(info.param.name); });

TEST_F(LinePort, LongLineIsBoundedAtTheBuffer)
{
    const std::string unended(300, 'x');
    pty.send(unended);
    {
        BackgroundRead first(fd, pty);
        ASSERT_EQ(first.result(), int(kMaxLine));
        EXPECT_EQ(std::string(first.buf()), unended.substr(0, kMaxLine));
    }

    // The other 45 bytes wait for the next call, which goes on to the end.
    pty.send("\n");
    BackgroundRead rest(fd, pty);
    ASSERT_EQ(rest.result(), 46);
    EXPECT_EQ(std::string(rest.buf()), std::string(45, 'x') + "\n");
}

TEST_F(LinePort, HangUpBeforeTheLineEndFails)
{
    if (!BackgroundRead::observable())
        GTEST_SKIP()
            << "/proc does not show where this program's threads wait (no /proc/<tid>/syscall, "
               "or an emulator whose own system calls it shows)";

    BackgroundRead reader(fd, pty);
    ASSERT_GT(reader.blocked_at(0), 0);
    pty.send("part");
    ASSERT_GT(reader.blocked_at(4), 0);
    pty.close_master();
    EXPECT_EQ(reader.result(), -1);
    EXPECT_STREQ(reader.buf(), "part"); // what arrived stays, NUL-terminated
}

} // namespace
