// gxtool on other people's machines: interrupts leave no temporary file,
// a pipe is copied only up to the largest file the readers take, an output
// is never its own input, standard error named any way is appended to, and
// failures of the standard streams and of TMPDIR say what happened.
#include "tests/gx/test_files.h"
#include "tests/tools/gxtool/gxtool_run.h"
#include "tests/console_harness/child_process.h"
#include "tools/gxtool/input_file.h"
#include "tools/image_writers/bmp_writer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace gxtest;
using namespace image_writers;
using namespace console_harness;
using test_support::names_in;

namespace {

// A 3 x 2 24-bit image.
Bytes small_bmp()
{
    BmpParts s;
    s.width = 3, s.height = 2, s.bit_count = 24;
    s.data.assign(24, 0x80);
    return bmp_file(s);
}

// Waits until a name starting with prefix appears in folder; false after
// 30 seconds.
bool wait_for_name(const std::string &folder, const std::string &prefix)
{
    for (int i = 0; i < 6000; ++i) {
        for (const auto &entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Writes count bytes of zeros into the FIFO, or until its reader is gone;
// then keeps it open (the reader waiting for more) until hold is cleared.
void feed_fifo(const std::string &fifo, uint64_t count, const std::atomic<bool> *hold)
{
    const int fd = open(fifo.c_str(), O_WRONLY);
    if (fd < 0)
        return;
    static const char zeros[64 * 1024] = {};
    for (uint64_t sent = 0; sent < count;) {
        const ssize_t put = write(fd, zeros, std::min<uint64_t>(sizeof zeros, count - sent));
        if (put <= 0)
            break;
        sent += static_cast<uint64_t>(put);
    }
    while (hold != nullptr && *hold)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    close(fd);
}

class OutputSafety : public ::testing::Test {
protected:
    void SetUp() override { previous_pipe_ = signal(SIGPIPE, SIG_IGN); }
    void TearDown() override { signal(SIGPIPE, previous_pipe_); }
    TempDir dir_;

private:
    sighandler_t previous_pipe_ = SIG_DFL;
};

// SIGINT, SIGTERM or SIGHUP while a FIFO is copied: the copy in TMPDIR is
// removed and the status is 128 + the signal's number.
TEST_F(OutputSafety, SignalDuringFifoInputRemovesTheCopy)
{
    const std::string tmp = dir_.file("tmp"), fifo = dir_.file("in.fifo");
    ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        ChildSetup run = gxtool_setup({"topng", fifo, dir_.file("out.png")});
        run.env = {{"TMPDIR", tmp}};
        ChildProcess process(run);
        std::atomic<bool> hold{true};
        std::thread writer(feed_fifo, fifo, 100 * 1024, &hold);
        const bool copying = wait_for_name(tmp, "gxtool-input.");
        kill(process.pid(), signal_number);
        const ProgramRun r = process.finish();
        hold = false;
        writer.join();
        ASSERT_TRUE(copying);
        EXPECT_EQ(r.status, 128 + signal_number) << r.err;
        EXPECT_TRUE(std::filesystem::is_empty(tmp));
        EXPECT_FALSE(file_exists(dir_.file("out.png")));
    }
}

// A signal that ends gxtool during a long conversion (SIGTERM, and the
// others whose default ends a program: SIGQUIT, SIGALRM, SIGUSR1): the
// output's temporary file is removed, an existing output keeps its content.
TEST_F(OutputSafety, SignalDuringConversionRemovesTheTemporaryOutput)
{
    BmpParts big; // noise, which libpng takes a while to compress
    big.width = 4000, big.height = 2000, big.bit_count = 24;
    std::mt19937 random(3);
    big.data.resize(static_cast<size_t>(big.width) * 3 * big.height);
    for (uint8_t &byte : big.data)
        byte = static_cast<uint8_t>(random());
    const std::string out_dir = dir_.file("out");
    ASSERT_EQ(mkdir(out_dir.c_str(), 0700), 0);
    const std::string bmp = dir_.put("big.bmp", bmp_file(big));
    write_file(out_dir + "/out.png", {'o', 'l', 'd'});
    for (int signal_number : {SIGTERM, SIGQUIT, SIGALRM, SIGUSR1}) {
        SCOPED_TRACE(strsignal(signal_number));
        ChildProcess process(gxtool_setup({"topng", bmp, out_dir + "/out.png"}));
        ASSERT_TRUE(wait_for_name(out_dir, ".out.png."));
        kill(process.pid(), signal_number);
        const ProgramRun r = process.finish();
        EXPECT_EQ(r.status, 128 + signal_number) << r.err;
        EXPECT_EQ(names_in(out_dir), std::vector<std::string>{"out.png"});
        EXPECT_EQ(read_file(out_dir + "/out.png"), (Bytes{'o', 'l', 'd'}));
    }
}

// A pipe longer than the largest file the readers take is refused as soon
// as it is, and its copy removed.
TEST_F(OutputSafety, PipeBeyondTheLargestInputIsRefused)
{
    const std::string tmp = dir_.file("tmp"), fifo = dir_.file("in.fifo");
    ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ChildSetup run = gxtool_setup({"topng", "-", dir_.file("out.png")});
    run.in = {Stream::kFile, fifo};
    run.env = {{"TMPDIR", tmp}};
    ChildProcess process(run);
    std::thread writer(feed_fifo, fifo, gxtool::kMaxStreamBytes + 1, nullptr);
    const ProgramRun r = process.finish();
    writer.join();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error: cannot read standard input: longer than " +
                         std::to_string(gxtool::kMaxStreamBytes) +
                         " bytes, more than any picture or font gxtool reads\n");
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
    EXPECT_FALSE(file_exists(dir_.file("out.png")));
}

// An output that is its own input, by any name, is refused and untouched.
TEST_F(OutputSafety, OutputThatIsAnInputIsRefused)
{
    const std::string bmp = dir_.put("a.img", small_bmp());
    ASSERT_EQ(symlink("a.img", dir_.file("link.png").c_str()), 0);
    for (const std::string &out : {bmp, dir_.file("link.png")}) {
        SCOPED_TRACE(out);
        const ProgramRun r = run_captured(gxtool_setup({"topng", bmp, out}));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "error: cannot write " + out + ": it is the same file as the input " +
                             bmp + "\n");
        EXPECT_EQ(read_file(bmp), small_bmp());
    }
    EXPECT_EQ(names_in(dir_.path()), (std::vector<std::string>{"a.img", "link.png"}));
}

// Standard error named any way, here open for appending (2>>log): the PNG
// goes to the log's end and its lines stay.
TEST_F(OutputSafety, StandardErrorNamedAnyWayIsAppendedTo)
{
    const std::string log = dir_.file("log");
    const std::string bmp = dir_.put("a.bmp", small_bmp());
    const ProgramRun png = run_captured(gxtool_setup({"topng", bmp, "-"}));
    ASSERT_EQ(png.status, 0);
    for (const char *name : {"/dev/./stderr", "//dev/stderr", "/proc/self/fd/2"}) {
        SCOPED_TRACE(name);
        const std::string lines = "line 1\nline 2\n";
        write_file(log, Bytes(lines.begin(), lines.end()));
        ChildSetup run = gxtool_setup({"topng", bmp, name});
        run.err = {Stream::kAppendFile, log};
        EXPECT_EQ(run_captured(run).status, 0);
        const Bytes logged = read_file(log);
        EXPECT_EQ(std::string(logged.begin(), logged.end()), lines + png.out);
    }
}

// The standard streams and TMPDIR, when they fail, are named as what failed.
TEST_F(OutputSafety, StreamFailuresSayWhatFailed)
{
    const std::string bmp = dir_.put("a.bmp", small_bmp());
    ChildSetup closed_in = gxtool_setup({"topng", "-", dir_.file("out.png")});
    closed_in.in = {Stream::kClosed, ""};
    ChildSetup no_tmpdir = gxtool_setup({"topng", "-", dir_.file("out.png")});
    no_tmpdir.in = {Stream::kFile, bmp};
    no_tmpdir.env = {{"TMPDIR", dir_.file("missing")}};
    ChildSetup closed_out = gxtool_setup({"info", bmp});
    closed_out.out = {Stream::kClosed, ""};
    ChildSetup full_out = gxtool_setup({"info", bmp});
    full_out.out = {Stream::kFile, "/dev/full"};
    ChildSetup full_png = gxtool_setup({"topng", bmp, "/dev/full"});
    const struct {
        const char *name;
        const ChildSetup &run;
        std::string err;
    } cases[] = {
        {"closed standard input", closed_in, "error: cannot read standard input: it is closed\n"},
        {"missing TMPDIR", no_tmpdir,
         "error: cannot copy standard input to the temporary folder " + dir_.file("missing") +
             " (TMPDIR): No such file or directory\n"},
        {"closed standard output", closed_out,
         "error: cannot write standard output: it is closed\n"},
        {"full standard output", full_out,
         "error: cannot write standard output: No space left on device\n"},
        {"full device", full_png, "error: cannot write /dev/full: No space left on device\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun r = run_captured(c.run);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_FALSE(file_exists(dir_.file("out.png")));
}

// Names in messages, in info's output and on the command line show what a
// terminal would act on escaped, one way: control bytes, a backslash (a
// name holding "\n" literally never reads like one holding a line break),
// bidirectional and line-separator characters.
TEST_F(OutputSafety, NamesAreShownEscaped)
{
    const struct {
        std::string name, shown;
    } cases[] = {
        {"hidden\x1b[8m\r.bmp", "hidden\\x1b[8m\\r.bmp"},
        {"bell\x07" "c1\xc2\x9b.bmp", "bell\\x07c1\\xc2\\x9b.bmp"},
        {"back\\nslash.bmp", "back\\\\nslash.bmp"},
        {"new\nline.bmp", "new\\nline.bmp"},
        {"rtl\u202Epmb.exe", "rtl\\u202epmb.exe"},
        {"line\u2028sep.bmp", "line\\u2028sep.bmp"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        const ProgramRun missing = run_captured(gxtool_setup({"info", dir_.file(c.name)}));
        EXPECT_EQ(missing.err,
                  "error 6: cannot open " + dir_.file(c.shown) + ": No such file or directory\n");
        dir_.put(c.name, small_bmp());
        const ProgramRun info = run_captured(gxtool_setup({"info", dir_.file(c.name)}));
        EXPECT_EQ(info.status, 0) << info.err;
        EXPECT_EQ(info.out.rfind("file: " + dir_.file(c.shown) + "\n", 0), 0u) << info.out;
    }
    // The command line too: an unknown command is named escaped.
    const ProgramRun wrong = run_captured(gxtool_setup({"\x1b[2Jinfo\\"}));
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err.rfind("error: unknown command \"\\x1b[2Jinfo\\\\\"\n", 0), 0u)
        << wrong.err;
}

} // namespace
