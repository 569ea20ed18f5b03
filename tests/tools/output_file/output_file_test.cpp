// The output writer on its own: what a replaced file keeps, how names are
// judged by the file they lead to, and what is refused.
#include "tools/output_file/output_file.h"

#include "tests/gx/test_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>

using gxtest::TempDir;
using output_file::NonRegular;
using output_file::OutputFile;
using test_support::names_in;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes_of(const std::string &text)
{
    return Bytes(text.begin(), text.end());
}

// Writes text through an OutputFile; true when open and commit succeed.
bool write_output(const std::string &path, const std::string &text,
                  NonRegular non_regular = NonRegular::kWriteInPlace)
{
    OutputFile out(non_regular);
    FILE *stream = out.open(path.c_str());
    if (stream == nullptr)
        return false;
    std::fputs(text.c_str(), stream);
    return out.commit();
}

struct stat facts_of(const std::string &path)
{
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

// An existing file is replaced with its owner, group, permission bits
// (without set-user-ID, set-group-ID and sticky) and hard links kept.
TEST(OutputFile, ReplacedFileKeepsItsIdentity)
{
    const bool root = geteuid() == 0;
    const struct {
        const char *name;
        mode_t mode, kept_mode;
        bool second_link, other_owner;
    } cases[] = {
        {"own file", 0640, 0640, false, false},
        {"set-user-ID and sticky bits", 07755, 0755, false, false},
        {"second hard link", 0604, 0604, true, false},
        {"another owner", 0664, 0664, false, true},
        {"another owner, second link", 0660, 0660, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.other_owner && !root) {
            std::printf("[ SKIPPED  ] %s: giving a file away needs root\n", c.name);
            continue;
        }
        TempDir dir;
        const std::string out = dir.put("out.png", bytes_of("the old content, longer"));
        if (c.second_link) {
            ASSERT_EQ(link(out.c_str(), dir.file("other-name").c_str()), 0);
        }
        if (c.other_owner) {
            ASSERT_EQ(chown(out.c_str(), 12345, 23456), 0);
        }
        ASSERT_EQ(chmod(out.c_str(), c.mode), 0);
        const struct stat before = facts_of(out);

        ASSERT_TRUE(write_output(out, "new")) << std::strerror(errno);
        const struct stat after = facts_of(out);
        EXPECT_EQ(gxtest::read_file(out), bytes_of("new"));
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode & 07777, c.kept_mode);
        if (c.second_link) {
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_nlink, 2u);
            EXPECT_EQ(gxtest::read_file(dir.file("other-name")), bytes_of("new"));
        }
        EXPECT_EQ(names_in(dir.path()).size(), c.second_link ? 2u : 1u); // no temporary file
    }
}

// Runs body with the effective user 65534 when the test runs as root, so
// that folder permissions count; as itself otherwise.
template <typename Body>
void as_ordinary_user(const std::vector<std::string> &owned, Body body)
{
    const bool root = geteuid() == 0;
    for (const std::string &path : owned) {
        ASSERT_TRUE(!root || chown(path.c_str(), 65534, 65534) == 0);
    }
    ASSERT_TRUE(!root || seteuid(65534) == 0);
    body();
    ASSERT_TRUE(!root || seteuid(0) == 0);
}

// An existing writable file in a folder where no file can be made is
// written as cp writes it: through a temporary file in TMPDIR, then into
// the file itself; with no TMPDIR either, straight into it.
TEST(OutputFile, WritableFileInReadOnlyFolderIsWritten)
{
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string folder = dir.file("read-only"), tmp = dir.file("tmp");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(tmp.c_str(), 0777), 0);
    ASSERT_EQ(chmod(tmp.c_str(), 01777), 0);
    const std::string out = folder + "/out.png";
    gxtest::write_file(out, bytes_of("the old content, longer than the new"));
    const char *saved_tmpdir = std::getenv("TMPDIR");
    const std::string saved = saved_tmpdir != nullptr ? saved_tmpdir : "";
    const ino_t inode = facts_of(out).st_ino;
    for (const char *tmpdir : {tmp.c_str(), "/no/such/folder"}) {
        SCOPED_TRACE(tmpdir);
        setenv("TMPDIR", tmpdir, 1);
        bool written = false;
        as_ordinary_user({folder, out}, [&] {
            ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
            written = write_output(out, "new");
            ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
        });
        EXPECT_TRUE(written) << std::strerror(errno);
        EXPECT_EQ(gxtest::read_file(out), bytes_of("new"));
        EXPECT_EQ(facts_of(out).st_ino, inode);
        EXPECT_TRUE(std::filesystem::is_empty(tmp));
        gxtest::write_file(out, bytes_of("the old content, longer than the new"));
    }
    if (saved_tmpdir != nullptr)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

// Standard error named any way is written as "-" would be: through the
// descriptor, so a log opened for appending keeps every line and gets the
// output at its end.
TEST(OutputFile, StandardErrorHoweverNamedIsAppendedTo)
{
    TempDir dir;
    const std::string log = dir.file("log");
    ASSERT_EQ(symlink("/dev/stderr", dir.file("to-stderr").c_str()), 0);
    const std::string names[] = {"/dev/stderr",     "/dev/./stderr",       "//dev/stderr",
                                 "/proc/self/fd/2", dir.file("to-stderr"), log};
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        gxtest::write_file(log, bytes_of("line 1\nline 2\n"));
        const int appending = open(log.c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(appending, 0);
        std::fflush(stderr);
        const int saved = dup(STDERR_FILENO);
        ASSERT_EQ(dup2(appending, STDERR_FILENO), STDERR_FILENO);
        close(appending);
        const bool written = write_output(name, "PNG\n");
        dup2(saved, STDERR_FILENO);
        close(saved);
        EXPECT_TRUE(written);
        EXPECT_EQ(gxtest::read_file(log), bytes_of("line 1\nline 2\nPNG\n"));
    }
}

// A regular file reached through /proc is replaced whole like any other,
// never overwritten in place over its longer old content.
TEST(OutputFile, RegularFileThroughProcIsReplacedWhole)
{
    TempDir dir;
    const std::string file = dir.put("file", bytes_of("a long old content that must go"));
    const int fd = open(file.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(write_output("/proc/self/fd/" + std::to_string(fd), "new"));
    close(fd);
    EXPECT_EQ(gxtest::read_file(file), bytes_of("new"));
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"file"});
}

// An output that is the same file as an input, by any name, is refused
// before anything is written.
TEST(OutputFile, SameFileAsAnInputIsRefused)
{
    TempDir dir;
    const std::string input = dir.put("in.bmp", bytes_of("BM input"));
    ASSERT_EQ(link(input.c_str(), dir.file("hard").c_str()), 0);
    ASSERT_EQ(symlink("in.bmp", dir.file("soft").c_str()), 0);
    struct stat facts;
    ASSERT_EQ(stat(input.c_str(), &facts), 0);
    const output_file::Inputs inputs = {output_file::input_of(facts, "in.bmp")};
    for (const std::string &name :
         {input, dir.file("hard"), dir.file("soft"), dir.path() + "/./in.bmp"}) {
        SCOPED_TRACE(name);
        OutputFile out(NonRegular::kWriteInPlace, inputs);
        EXPECT_EQ(out.open(name.c_str()), nullptr);
        EXPECT_TRUE(out.refused());
        EXPECT_EQ(out.failure(), "it is the same file as the input in.bmp");
    }
    // Another writer, not handed the input, is not bound by it: the writer
    // keeps nothing between objects.
    EXPECT_TRUE(write_output(dir.file("other"), "x"));
    EXPECT_EQ(gxtest::read_file(input), bytes_of("BM input"));
    EXPECT_EQ(names_in(dir.path()),
              (std::vector<std::string>{"hard", "in.bmp", "other", "soft"}));
}

// With NonRegular::kRefuse (studycheck's folder), a FIFO, a symbolic link
// and a folder are left as they are.
TEST(OutputFile, RefusePolicyLeavesNonRegularNamesAlone)
{
    TempDir dir;
    const std::string target = dir.put("elsewhere", bytes_of("kept"));
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    ASSERT_EQ(symlink(target.c_str(), dir.file("link").c_str()), 0);
    ASSERT_EQ(symlink("missing", dir.file("dangling").c_str()), 0);
    ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0700), 0);
    for (const char *name : {"fifo", "link", "dangling", "folder"}) {
        SCOPED_TRACE(name);
        OutputFile out(NonRegular::kRefuse);
        EXPECT_EQ(out.open(dir.file(name).c_str()), nullptr); // and does not wait for a reader
        EXPECT_TRUE(out.refused());
        EXPECT_EQ(out.failure(), "exists and is not a regular file: left as it is");
    }
    EXPECT_EQ(gxtest::read_file(target), bytes_of("kept"));
    EXPECT_TRUE(S_ISFIFO(facts_of(dir.file("fifo")).st_mode));
    EXPECT_TRUE(S_ISLNK(facts_of(dir.file("link")).st_mode));
    EXPECT_EQ(names_in(dir.path()).size(), 5u);
    EXPECT_TRUE(write_output(dir.file("new.png"), "new", NonRegular::kRefuse));
}

// A new file gets the mode the umask gives; an abandoned write leaves the
// old content and no temporary file.
TEST(OutputFile, NewFileTakesTheUmaskAndAbandonedWriteLeavesNothing)
{
    TempDir dir;
    const mode_t mask = umask(027);
    const bool written = write_output(dir.file("new.png"), "new");
    umask(mask);
    EXPECT_TRUE(written);
    EXPECT_EQ(facts_of(dir.file("new.png")).st_mode & 07777, 0640u);

    for (const char *name : {"new.png", "never.png"}) {
        OutputFile out;
        FILE *stream = out.open(dir.file(name).c_str());
        ASSERT_NE(stream, nullptr);
        std::fputs("half", stream);
        std::fflush(stream);
    }
    EXPECT_EQ(gxtest::read_file(dir.file("new.png")), bytes_of("new"));
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"new.png"});
}

// A folder held open is written in, not the name it had: swapped for a
// link to another folder after open_in's folder was taken, the output
// still lands in the held folder, and nothing goes through the link.
TEST(OutputFile, PathPartsLeaveOutEmptyNamesAndDots)
{
    using Parts = std::vector<std::string>;
    const struct {
        const char *path;
        Parts parts;
    } cases[] = {
        {"", {}},
        {"/", {}},
        {"a", {"a"}},
        {"/a//b/./c/", {"a", "b", "c"}},
        {"./a/../b", {"a", "..", "b"}},
        {".hidden/.", {".hidden"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(output_file::path_parts(c.path), c.parts) << c.path;
}

TEST(OutputFile, HeldFolderIsWrittenWhateverItsNameBecomes)
{
    TempDir dir;
    const std::string out = dir.file("out"), elsewhere = dir.file("elsewhere");
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    std::vector<std::string> created;
    const int held = output_file::open_folders(out + "/sub", &created);
    ASSERT_GE(held, 0) << std::strerror(errno);
    EXPECT_EQ(created, (std::vector<std::string>{out, out + "/sub"}));
    ASSERT_EQ(rename(out.c_str(), dir.file("moved").c_str()), 0);
    ASSERT_EQ(mkdir(out.c_str(), 0700), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), (out + "/sub").c_str()), 0);
    for (const char *text : {"new", "replaced"}) { // a new name, then an existing one
        OutputFile out_file;
        FILE *stream = out_file.open_in(held, "index.html");
        ASSERT_NE(stream, nullptr) << std::strerror(errno);
        std::fputs(text, stream);
        EXPECT_TRUE(out_file.commit());
    }
    close(held);
    EXPECT_EQ(gxtest::read_file(dir.file("moved/sub/index.html")), bytes_of("replaced"));
    EXPECT_TRUE(names_in(elsewhere).empty());
    // A name that is a link in the held folder is left as it is.
    const int moved = open(dir.file("moved/sub").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(symlinkat(elsewhere.c_str(), moved, "link.png"), 0);
    OutputFile refused;
    EXPECT_EQ(refused.open_in(moved, "link.png"), nullptr);
    EXPECT_TRUE(refused.refused());
    close(moved);
    EXPECT_TRUE(names_in(elsewhere).empty());
}

// Every signal whose default ends the program removes the temporary files
// before it ends (status 128 + the signal); a signal the program ignores
// stays ignored.
TEST(TemporaryFile, EveryEndingSignalRemovesIt)
{
    const int signals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGPIPE, SIGALRM, SIGUSR1,
                           SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGRTMIN + 1};
    for (int signal_number : signals) {
        for (bool ignored : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(signal_number)) + (ignored ? ", ignored" : ""));
            TempDir dir;
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                signal(signal_number, ignored ? SIG_IGN : SIG_DFL);
                output_file::TemporaryFile file;
                if (!file.create(dir.path(), "page-1.png"))
                    _exit(90);
                raise(signal_number);
                _exit(91); // ignored: still here, the file left for the parent to see
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), ignored ? 91 : 128 + signal_number);
            EXPECT_EQ(names_in(dir.path()).size(), ignored ? 1u : 0u);
        }
    }
}

} // namespace
