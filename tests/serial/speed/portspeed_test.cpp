// portspeed: the command line, its messages, and the port left at 115200
// baud with every other setting as it was.
#include "tests/support/temp_dir.h"
#include "tests/console_harness/child_process.h"
#include "tests/console_harness/pty_pair.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace console_harness;

namespace {

const std::string kUsage = "Usage: portspeed /dev/ttySX\n";

std::string read_name(const std::string &path)
{
    return "Read port name: " + path + "\n";
}

std::string done(const std::string &path)
{
    return "Done, port speed set on: " + path + "\n";
}

// A path of exactly `length` characters that names the same file as
// `path`: repeated slashes in front do not change what it names.
std::string padded(const std::string &path, size_t length)
{
    return std::string(length - path.size(), '/') + path;
}

class PortSpeed : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings a speed change must leave alone.
        termios t = pty.settings();
        cfmakeraw(&t);
        t.c_iflag |= IGNPAR | IXON;
        t.c_cflag |= CLOCAL;
        t.c_cc[VMIN] = 3;
        t.c_cc[VTIME] = 7;
        cfsetspeed(&t, B9600);
        pty.set_settings(t);
        before = pty.settings();
    }

    int run(const std::vector<std::string> &args)
    {
        std::vector<std::string> argv{PORTSPEED_BIN};
        argv.insert(argv.end(), args.begin(), args.end());
        return run_program(argv, "", out);
    }

    void expect_speed_only_changed() const
    {
        termios after = pty.settings();
        EXPECT_EQ(cfgetispeed(&after), speed_t(B115200));
        EXPECT_EQ(cfgetospeed(&after), speed_t(B115200));
        EXPECT_EQ(after.c_cflag & ~CBAUD, before.c_cflag & ~CBAUD);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(after.c_oflag, before.c_oflag);
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(0, std::memcmp(after.c_cc, before.c_cc, sizeof after.c_cc));
    }

    void expect_untouched() const
    {
        termios after = pty.settings();
        EXPECT_EQ(after.c_cflag, before.c_cflag);
        EXPECT_EQ(cfgetospeed(&after), speed_t(B9600));
    }

    PtyPair pty;
    termios before{};
    std::string out;
};

TEST_F(PortSpeed, WrongArgumentCountPrintsUsage)
{
    const std::vector<std::vector<std::string>> cases = {{}, {pty.slave_path(), "extra"}};
    for (const auto &args : cases) {
        SCOPED_TRACE(args.size());
        EXPECT_EQ(run(args), 255);
        EXPECT_EQ(out, kUsage);
        expect_untouched();
    }
}

TEST_F(PortSpeed, SetsTheSpeedAndNothingElse)
{
    ASSERT_EQ(run({pty.slave_path()}), 0);
    EXPECT_EQ(out, read_name(pty.slave_path()) + done(pty.slave_path()));
    expect_speed_only_changed();

    // Already at 115200: the same steps and messages, nothing changes.
    before = pty.settings();
    ASSERT_EQ(run({pty.slave_path()}), 0);
    EXPECT_EQ(out, read_name(pty.slave_path()) + done(pty.slave_path()));
    expect_speed_only_changed();
}

TEST_F(PortSpeed, MissingPathCannotBeOpened)
{
    const test_support::TempDir dir("portspeed");
    const std::string path = dir.file("absent");
    EXPECT_EQ(run({path}), 255);
    EXPECT_EQ(out, read_name(path) + "Error unable to open port: " + path + "\n");
}

// A name that opens but holds no terminal has no settings to read: nothing
// is applied, the failure is told with the system's reason, and the status
// is 255; a regular file keeps its content.
TEST_F(PortSpeed, NameWithoutLineSettingsFails)
{
    const test_support::TempDir dir("portspeed");
    const std::string file = dir.file("not-a-port");
    std::ofstream(file) << "not a port";
    const std::string reason = std::strerror(ENOTTY);
    for (const std::string &path : {file, std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(run({path}), 255);
        EXPECT_EQ(out, read_name(path) + "Error unable to read port settings: " + path + " (" +
                           reason + ")\n");
    }
    std::ifstream in(file);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "not a port");
}

// The name array holds 1023 characters: a path of that length is used, a
// longer one is refused before any device is opened.
TEST_F(PortSpeed, OverlongPathIsRefused)
{
    const std::string longest = padded(pty.slave_path(), 1023);
    const std::string too_long = padded(pty.slave_path(), 1024);

    EXPECT_EQ(run({too_long}), 255);
    EXPECT_EQ(out, "Error port name too long: 1024 characters, at most 1023\n");
    expect_untouched();

    ASSERT_EQ(run({longest}), 0);
    EXPECT_EQ(out, read_name(longest) + done(longest));
    expect_speed_only_changed();
}

} // namespace
