// serialchat end to end: the real program, its port pointed at a
// pseudo-terminal, driven on standard input; the test plays the far end and
// compares the program's standard output with the expected transcript.
#include "tests/serial/port_variable.h"
#include "tests/support/temp_dir.h"
#include "tests/console_harness/child_process.h"
#include "tests/console_harness/pty_pair.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

using namespace console_harness;

namespace {

const std::string kTimeout = "reading(poll) timeout(500 msec).\n";
const std::string kPrompt = "\n<<Send: ";

// The program's run-time port.
constexpr const char *kPortVariable = "SERIALCHAT_PORT";

bool configured(const PtyPair &far)
{
    return wait_until([&] { return (far.settings().c_cflag & CRTSCTS) != 0; });
}

TEST(SerialChat, Transcript)
{
    PortVariable builtin_port(kPortVariable);
    PtyPair far;
    // The port's settings before the program runs, to be restored at its end.
    termios original = far.settings();
    cfmakeraw(&original);
    cfsetspeed(&original, B9600);
    far.set_settings(original);
    original = far.settings();
    far.link_slave_at(CHAT_PORT_LINK);

    ChildProcess chat({SERIALCHAT_BIN});
    ASSERT_TRUE(configured(far)) << "serialchat never configured its port";

    // A line from the far end: the first 4 bytes are shown at the start of
    // the turn, the rest during line entry, one piece per typed character.
    far.send("hello world\n");
    chat.type("ab\n");
    EXPECT_EQ(far.receive(2), "ab"); // sent without its newline

    chat.type("\n"); // an empty line sends nothing

    // 300 characters: 253 go as one line, the other 47 (the 254th first)
    // are the next line; none is lost.
    std::string typed;
    for (int i = 0; i < 300; ++i)
        typed += char('a' + i % 26);
    chat.type(typed + "\n");
    // (Lines go out without a line end, so the cut shows in the transcript:
    // one turn each.)
    EXPECT_EQ(far.receive(253 + 47), typed);

    // End of input: the partly typed line is still sent, then the program
    // ends and restores the port.
    chat.type("tail");
    chat.end_input();
    EXPECT_EQ(far.receive(4), "tail");
    ASSERT_EQ(chat.wait(), 0);

    std::string expected = "Serial Communication...\n"
                           ">>Recv: hell\n" +
                           kPrompt + "\n>>Recv: o wo\n" + "\n>>Recv: rld\n\n" + kTimeout +
                           kPrompt +            // the empty line
                           kTimeout + kPrompt + // 253 characters
                           kTimeout + kPrompt + // the remaining 47
                           kTimeout + kPrompt;  // "tail" and the end of input
    EXPECT_EQ(chat.output(), expected);

    termios after = far.settings();
    EXPECT_EQ(after.c_cflag, original.c_cflag);
    EXPECT_EQ(after.c_iflag, original.c_iflag);
    EXPECT_EQ(after.c_oflag, original.c_oflag);
    EXPECT_EQ(after.c_lflag, original.c_lflag);
    EXPECT_EQ(0, memcmp(after.c_cc, original.c_cc, sizeof after.c_cc));
}

// With the built-in port gone, the environment variable alone names the
// port.
TEST(SerialChat, PortNamedByTheEnvironment)
{
    PtyPair far;
    unlink(CHAT_PORT_LINK);
    PortVariable port(kPortVariable, far.slave_path());
    ChildProcess chat({SERIALCHAT_BIN});
    ASSERT_TRUE(configured(far)) << "serialchat never configured its port";
    chat.type("hi");
    chat.end_input();
    EXPECT_EQ(far.receive(2), "hi");
    ASSERT_EQ(chat.wait(), 0);
    EXPECT_EQ(chat.output(), "Serial Communication...\n" + kTimeout + kPrompt);
}

// The port that cannot be opened is the one used: the built-in one while
// the variable is unset or empty, else the variable's.
TEST(SerialChat, MissingPortEndsAtOnce)
{
    const test_support::TempDir dir("chat-port");
    const std::string named = dir.file("absent");
    const struct {
        const char *variable; // nullptr: unset
        std::string opened;
    } cases[] = {{nullptr, CHAT_PORT_LINK}, {"", CHAT_PORT_LINK}, {named.c_str(), named}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.variable ? c.variable : "(unset)");
        PortVariable port(kPortVariable);
        if (c.variable)
            port.set(c.variable);
        unlink(CHAT_PORT_LINK);
        std::string out;
        EXPECT_EQ(run_program({SERIALCHAT_BIN}, "", out), 255);
        EXPECT_EQ(out, "serial_open(" + c.opened + ") error!\n");
    }
}

} // namespace
