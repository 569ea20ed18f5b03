// send and recv end to end: both programs, their ports pointed at two
// pseudo-terminals joined into one line by a relay, driven on standard
// input; their transcripts and the bytes on the line are checked.
#include "tests/serial/port_variable.h"
#include "tests/support/temp_dir.h"
#include "tests/console_harness/child_process.h"
#include "tests/console_harness/line_relay.h"
#include "tests/console_harness/pty_pair.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace console_harness;

namespace {

const std::string kStart = "sizeof buffer=256\n";
const std::string kWaiting = "waiting...\n";
const std::string kPrompt = "\nSend: ";

// The programs' run-time port.
constexpr const char *kPortVariable = "SERIAL_LINE_PORT";

// What a program prints for a received line, which keeps its line end.
std::string shown(const std::string &line)
{
    return "Recv: " + line + "\n";
}

// A typed line of 300 characters that tell their places apart.
std::string long_line(char first)
{
    std::string line;
    for (int i = 0; i < 300; ++i)
        line += char(first + i % 26);
    return line;
}

class LineExchange : public ::testing::Test {
public:
    PtyPair send_port; // the master is the line at send's end
    PtyPair recv_port;

protected:
    // The programs use their built-in ports (the links) unless a test names
    // another.
    PortVariable port_variable_{kPortVariable};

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
    // 300 typed characters: 254 go as one line, the other 46 (the 255th
    // first) are the next, on either side.
    const std::string typed_long = long_line('a');
    const std::string first = typed_long.substr(0, 254);
    const std::string rest = typed_long.substr(254);
    const std::string answer_long = long_line('A');
    const std::string answer_first = answer_long.substr(0, 254);
    const std::string answer_rest = answer_long.substr(254);

    // recv's last answer and send's last line have no newline: the end of
    // input sends them as lines all the same.
    auto recv = start(RECV_BIN, "hi\nok\n" + answer_long + "\nbye");
    ASSERT_TRUE(configured(recv_port));
    auto send = start(SEND_BIN, "hello\n\n" + typed_long + "\npartial");

    // recv ends once its last answer is sent; send ends at the end of its
    // input, after the answer to its last line.
    ASSERT_EQ(recv->wait(60000), 0);
    ASSERT_EQ(send->wait(60000), 0);
    line.stop();

    EXPECT_EQ(line.a_to_b(), "hello\n\n" + first + "\n" + rest + "\npartial\n");
    EXPECT_EQ(line.b_to_a(), "hi\nok\n" + answer_first + "\n" + answer_rest + "\nbye\n");

    EXPECT_EQ(send->output(), kStart + kPrompt + shown("hi\n") + kPrompt + shown("ok\n") + kPrompt +
                                  shown(answer_first + "\n") + kPrompt + shown(answer_rest + "\n") +
                                  kPrompt + shown("bye\n") + kPrompt);
    EXPECT_EQ(recv->output(), kStart + kWaiting + shown("hello\n") + kPrompt + shown("\n") +
                                  kPrompt + shown(first + "\n") + kPrompt + shown(rest + "\n") +
                                  kPrompt + shown("partial\n") + kPrompt);
    expect_restored(send_port);
    expect_restored(recv_port);
}

// The same exchange with the built-in ports gone: each program finds its
// end of the line through the environment variable alone.
TEST_F(LineExchange, PortsNamedByTheEnvironment)
{
    unlink(SEND_PORT_LINK);
    unlink(RECV_PORT_LINK);
    LineRelay line(send_port.master(), recv_port.master());

    port_variable_.set(recv_port.slave_path());
    auto recv = start(RECV_BIN, "hi"); // its last answer: recv then ends
    ASSERT_TRUE(configured(recv_port));
    port_variable_.set(send_port.slave_path());
    auto send = start(SEND_BIN, "hello\n");
    port_variable_.unset();

    ASSERT_EQ(recv->wait(60000), 0);
    ASSERT_EQ(send->wait(60000), 0);
    line.stop();

    EXPECT_EQ(line.a_to_b(), "hello\n");
    EXPECT_EQ(line.b_to_a(), "hi\n");
    EXPECT_EQ(send->output(), kStart + kPrompt + shown("hi\n") + kPrompt);
    EXPECT_EQ(recv->output(), kStart + kWaiting + shown("hello\n") + kPrompt);
    expect_restored(send_port);
    expect_restored(recv_port);
}

// Exactly the typed lines and their newlines go out, not a byte more: each
// program alone, the test playing the far end turn by turn, with a typed
// line of 300 characters.
struct WireTurn {
    std::string far_says;      // before the program's line ("" for none)
    std::string program_sends; // its line on the wire ("" when it ends)
};

struct WireCase {
    const char *name;
    const char *program;
    PtyPair LineExchange::*port;
    std::vector<WireTurn> turns;
    std::string transcript;
};

void PrintTo(const WireCase &c, std::ostream *os)
{
    *os << c.name;
}

class LineOnTheWire : public LineExchange, public ::testing::WithParamInterface<WireCase> {};

TEST_P(LineOnTheWire, CarriesExactlyTheTypedLines)
{
    const WireCase &c = GetParam();
    PtyPair &port = this->*c.port;
    auto program = start(c.program, "hello\n" + long_line('a') + "\n");
    ASSERT_TRUE(configured(port));
    for (const WireTurn &turn : c.turns) {
        port.send(turn.far_says);
        EXPECT_EQ(port.receive(turn.program_sends.size()), turn.program_sends);
    }
    ASSERT_EQ(program->wait(60000), 0);
    EXPECT_EQ(port.receive(1, 100), "") << "bytes after the last line";
    EXPECT_EQ(program->output(), c.transcript);
}

const std::string kTyped = long_line('a');
const std::string kFirst = kTyped.substr(0, 254) + "\n";
const std::string kRest = kTyped.substr(254) + "\n";

INSTANTIATE_TEST_SUITE_P(
    LineExchange, LineOnTheWire,
    ::testing::Values(WireCase{"send",
                               SEND_BIN,
                               &LineExchange::send_port,
                               {{"", "hello\n"}, {"r1\n", kFirst}, {"r2\n", kRest}, {"r3\n", ""}},
                               kStart + kPrompt + shown("r1\n") + kPrompt + shown("r2\n") +
                                   kPrompt + shown("r3\n") + kPrompt},
                      WireCase{
                          "recv",
                          RECV_BIN,
                          &LineExchange::recv_port,
                          {{"q1\n", "hello\n"}, {"q2\n", kFirst}, {"q3\n", kRest}, {"q4\n", ""}},
                          kStart + kWaiting + shown("q1\n") + kPrompt + shown("q2\n") + kPrompt +
                              shown("q3\n") + kPrompt + shown("q4\n") + kPrompt}),
    [](const ::testing::TestParamInfo<WireCase> &info) { return std::string(info.param.name); });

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

INSTANTIATE_TEST_SUITE_P(LineExchange, LineHangUp,
                         ::testing::Values(HangUpCase{"send", SEND_BIN, &LineExchange::send_port,
                                                      "hello\n", "hello\n", kStart + kPrompt},
                                           HangUpCase{"recv", RECV_BIN, &LineExchange::recv_port,
                                                      "", "", kStart + kWaiting}),
                         [](const ::testing::TestParamInfo<HangUpCase> &info) {
                             return std::string(info.param.name);
                         });

struct EndOfInputCase {
    const char *name;
    const char *program;
    PtyPair LineExchange::*port;
    std::string input;     // ends inside a line
    std::string far_first; // what the far end says before the program's line
    std::string line_carries;
    std::string far_after; // said after the program's line, when it waits for it
    std::string transcript;
};

void PrintTo(const EndOfInputCase &c, std::ostream *os)
{
    *os << c.name;
}

class LineEndOfInput : public LineExchange, public ::testing::WithParamInterface<EndOfInputCase> {};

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
    ::testing::Values(EndOfInputCase{"recv", RECV_BIN, &LineExchange::recv_port, "answer",
                                     "question\n", "answer\n", "",
                                     kStart + kWaiting + shown("question\n") + kPrompt},
                      EndOfInputCase{"send", SEND_BIN, &LineExchange::send_port, "partial", "",
                                     "partial\n", "reply\n",
                                     kStart + kPrompt + shown("reply\n") + kPrompt}),
    [](const ::testing::TestParamInfo<EndOfInputCase> &info) {
        return std::string(info.param.name);
    });

// The port that cannot be opened is the one used: the built-in one while
// the variable is unset or empty, else the variable's.
TEST(LinePrograms, MissingPortEndsAtOnce)
{
    const test_support::TempDir dir("line-port");
    const std::string named = dir.file("absent");
    const struct {
        const char *program;
        const char *link;
    } programs[] = {{SEND_BIN, SEND_PORT_LINK}, {RECV_BIN, RECV_PORT_LINK}};
    const struct {
        const char *variable; // nullptr: unset
        bool builtin;
    } settings[] = {{nullptr, true}, {"", true}, {named.c_str(), false}};
    for (const auto &p : programs) {
        for (const auto &v : settings) {
            SCOPED_TRACE(std::string(p.program) + " with " + (v.variable ? v.variable : "(unset)"));
            PortVariable variable(kPortVariable);
            if (v.variable)
                variable.set(v.variable);
            unlink(p.link);
            std::string out;
            EXPECT_EQ(run_program({p.program}, "hello\n", out), 255);
            EXPECT_EQ(out,
                      std::string("serial_open(") + (v.builtin ? p.link : named) + ") error!\n");
        }
    }
}

} // namespace
