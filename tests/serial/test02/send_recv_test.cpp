// send and recv end to end: both programs, their ports pointed at two
// pseudo-terminals joined into one line by a relay, driven on standard
// input; their transcripts and the bytes on the line are checked.
#include "tools/console_harness/child_process.h"
#include "tools/console_harness/line_relay.h"
#include "tools/console_harness/pty_pair.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

using namespace console_harness;

namespace {

const std::string kStart = "sizeof buffer=256\n";
const std::string kWaiting = "waiting...\n";
const std::string kPrompt = "\nSend: ";

// What a program prints for a received line, which keeps its line end.
std::string shown(const std::string &line)
{
    return "Recv: " + line + "\n";
}

class LineExchange : public ::testing::Test {
public:
    PtyPair send_port; // the master is the line at send's end
    PtyPair recv_port;

protected:
    void SetUp() override
    {
        prepare(send_port, SEND_PORT_LINK, held_[0]);
        prepare(recv_port, RECV_PORT_LINK, held_[1]);
    }
    void TearDown() override
    {
        for (int fd : held_)
            if (fd >= 0)
                close(fd);
    }

    // Starts a program with all of its input typed ahead.
    static std::unique_ptr<ChildProcess> start(const char *program, const std::string &input)
    {
        auto child = std::make_unique<ChildProcess>(std::vector<std::string>{program});
        child->type(input);
        child->end_input();
        return child;
    }

    // Waits until the program on the port has configured it: what reaches
    // the port before would be discarded by the configuration.
    static bool configured(const PtyPair &port)
    {
        return wait_until(
            [&] {
                termios t = port.settings();
                return t.c_cc[VTIME] == 5 && cfgetospeed(&t) == B115200;
            },
            60000);
    }

    void expect_restored(const PtyPair &port) const
    {
        termios after = port.settings();
        EXPECT_EQ(after.c_cflag, original_.c_cflag);
        EXPECT_EQ(after.c_iflag, original_.c_iflag);
        EXPECT_EQ(after.c_oflag, original_.c_oflag);
        EXPECT_EQ(after.c_lflag, original_.c_lflag);
        EXPECT_EQ(0, std::memcmp(after.c_cc, original_.c_cc, sizeof after.c_cc));
    }


private:
    // Links the port where the program looks for it, keeps its slave open
    // (so that the line stays up between programs), and gives it settings
    // unlike the programs' own: raw at 9600 baud.
    void prepare(PtyPair &port, const char *link, int &held)
    {
        port.link_slave_at(link);
        held = open(port.slave_path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        termios t = port.settings();
        cfmakeraw(&t);
        cfsetspeed(&t, B9600);
        port.set_settings(t);
        original_ = port.settings();
    }

    int held_[2] = {-1, -1};
    termios original_{};
};

TEST_F(LineExchange, SendAndRecvTalkUntilTheirInputEnds)
{
    LineRelay line(send_port.master(), recv_port.master());
    // 300 characters: 254 go as one line, the 255th is dropped, the other 45
    // are the next line.
    const std::string first = std::string(254, 'a');
    const std::string rest = std::string(45, 'c');
    const std::string typed_long = first + "B" + rest;

    // recv's last answer and send's last line have no newline: the end of
    // input sends them as lines all the same.
    auto recv = start(RECV_BIN, "hi\nok\ngot long\ngot rest\nbye");
    ASSERT_TRUE(configured(recv_port));
    auto send = start(SEND_BIN, "hello\n\n" + typed_long + "\npartial");

    // recv ends once its last answer is sent; send ends at the end of its
    // input, after the answer to its last line.
    ASSERT_EQ(recv->wait(60000), 0);
    ASSERT_EQ(send->wait(60000), 0);
    line.stop();

    EXPECT_EQ(line.a_to_b(), "hello\n\n" + first + "\n" + rest + "\npartial\n");
    EXPECT_EQ(line.b_to_a(), "hi\nok\ngot long\ngot rest\nbye\n");

    EXPECT_EQ(send->output(), kStart + kPrompt + shown("hi\n") + kPrompt + shown("ok\n") +
                                  kPrompt + shown("got long\n") + kPrompt + shown("got rest\n") +
                                  kPrompt + shown("bye\n") + kPrompt);
    EXPECT_EQ(recv->output(), kStart + kWaiting + shown("hello\n") + kPrompt + shown("\n") +
                                  kPrompt + shown(first + "\n") + kPrompt + shown(rest + "\n") +
                                  kPrompt + shown("partial\n") + kPrompt);
    expect_restored(send_port);
    expect_restored(recv_port);
}

TEST_F(LineExchange, LineStartingWithNulEndsEachSideWithoutSending)
{
    LineRelay line(send_port.master(), recv_port.master());
    auto recv = start(RECV_BIN, std::string("\0no answer\n", 11));
    ASSERT_TRUE(configured(recv_port));
    auto send = start(SEND_BIN, std::string("hello\n\0quit\n", 12));

    // recv shows hello and ends without answering; send, given an answer by
    // the test, shows it and ends before sending its next line.
    ASSERT_EQ(recv->wait(60000), 0);
    send_port.send("x\n");
    ASSERT_EQ(send->wait(60000), 0);
    line.stop();

    EXPECT_EQ(line.a_to_b(), "hello\n");
    EXPECT_EQ(line.b_to_a(), "");
    EXPECT_EQ(recv->output(), kStart + kWaiting + shown("hello\n") + kPrompt);
    EXPECT_EQ(send->output(), kStart + kPrompt + shown("x\n") + kPrompt);
    expect_restored(send_port);
    expect_restored(recv_port);
}

struct HangUpCase {
    const char *name;
    const char *program;
    PtyPair LineExchange::*port;
    std::string input;
    std::string line_carries; // sent before the far end hangs up
    std::string transcript;
};

void PrintTo(const HangUpCase &c, std::ostream *os)
{
    *os << c.name;
}

class LineHangUp : public LineExchange, public ::testing::WithParamInterface<HangUpCase> {};

// A line read that fails (the far end hung up) ends the exchange: the
// program closes its port and exits with 0 instead of reading on.
TEST_P(LineHangUp, EndsTheProgram)
{
    const HangUpCase &c = GetParam();
    PtyPair &port = this->*c.port;
    auto program = start(c.program, c.input);
    ASSERT_TRUE(configured(port));
    EXPECT_EQ(port.receive(c.line_carries.size()), c.line_carries);
    port.close_master();
    ASSERT_EQ(program->wait(60000), 0);
    EXPECT_EQ(program->output(), c.transcript);
}

INSTANTIATE_TEST_SUITE_P(
    LineExchange, LineHangUp,
    ::testing::Values(
        HangUpCase{"send", SEND_BIN, &LineExchange::send_port, "hello\n", "hello\n", kStart + kPrompt},
        HangUpCase{"recv", RECV_BIN, &LineExchange::recv_port, "", "", kStart + kWaiting}),
    [](const ::testing::TestParamInfo<HangUpCase> &info) { return std::string(info.param.name); });

struct EndOfInputCase {
    const char *name;
    const char *program;
    PtyPair LineExchange::*port;
    std::string input;       // ends inside a line
    std::string far_first;   // what the far end says before the program's line
    std::string line_carries;
    std::string far_after;   // said after the program's line, when it waits for it
    std::string transcript;
};

void PrintTo(const EndOfInputCase &c, std::ostream *os)
{
    *os << c.name;
}

class LineEndOfInput : public LineExchange,
                       public ::testing::WithParamInterface<EndOfInputCase> {};

// Input that ends inside a line: the partly typed line is sent. recv's turn
// is then complete and it ends at once, without a further line from the far
// end; send waits for the answer and shows it. Both restore the port and
// exit with 0.
TEST_P(LineEndOfInput, SendsThePartLineAndEndsItsTurn)
{
    const EndOfInputCase &c = GetParam();
    PtyPair &port = this->*c.port;
    auto program = start(c.program, c.input);
    ASSERT_TRUE(configured(port));
    port.send(c.far_first);
    EXPECT_EQ(port.receive(c.line_carries.size()), c.line_carries);
    port.send(c.far_after);
    ASSERT_EQ(program->wait(60000), 0);
    EXPECT_EQ(program->output(), c.transcript);
    expect_restored(port);
}

INSTANTIATE_TEST_SUITE_P(
    LineExchange, LineEndOfInput,
    ::testing::Values(
        EndOfInputCase{"recv", RECV_BIN, &LineExchange::recv_port, "answer", "question\n",
                       "answer\n", "", kStart + kWaiting + shown("question\n") + kPrompt},
        EndOfInputCase{"send", SEND_BIN, &LineExchange::send_port, "partial", "", "partial\n",
                       "reply\n", kStart + kPrompt + shown("reply\n") + kPrompt}),
    [](const ::testing::TestParamInfo<EndOfInputCase> &info) {
        return std::string(info.param.name);
    });

TEST(LinePrograms, MissingPortEndsAtOnce)
{
    const struct {
        const char *program;
        const char *link;
    } cases[] = {{SEND_BIN, SEND_PORT_LINK}, {RECV_BIN, RECV_PORT_LINK}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program);
        unlink(c.link);
        std::string out;
        EXPECT_EQ(run_program({c.program}, "hello\n", out), 255);
        EXPECT_EQ(out, std::string("serial_open(") + c.link + ") error!\n");
    }
}

} // namespace
