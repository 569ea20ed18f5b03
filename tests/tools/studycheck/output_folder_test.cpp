// Where studycheck writes and what it prints of what it was given: a
// preview folder that is, lies in or holds the data folder is refused
// before anything is written; the preview's folder is held open, so a swap
// for a link is not written through and the list of an earlier run cannot
// remove what studycheck did not make; a file grown past the size limit
// ends the run with one message and no temporary file; the arguments are
// printed escaped.
#include "tests/tools/studycheck/run_studycheck.h"
#include "tools/studycheck/preview/output_dir.h"
#include "tools/studycheck/preview/preview_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace gxtest;
using namespace studycheck_run;

namespace {

const char kOutside[] = ": the preview is written only outside it\n";

// A checked data set in dir/data.
std::string data_set(const TempDir &dir)
{
    const std::string data = dir.file("data");
    const ProgramRun init = studycheck_run::studycheck({"--init", data});
    EXPECT_EQ(init.status, 0) << init.err;
    return data;
}

TEST(OutputFolder, OverlappingTheDataFolderIsRefusedBeforeAnythingIsWritten)
{
    TempDir dir;
    const std::string data = data_set(dir);
    ASSERT_EQ(symlink(data.c_str(), dir.file("to-data").c_str()), 0);
    const std::vector<std::string> before = names_in(data);
    const struct {
        std::string out, err;
    } cases[] = {
        {data, data + " is the data folder" + kOutside},
        {data + "/.", data + "/. is the data folder" + kOutside},
        {dir.file("to-data"), dir.file("to-data") + " is the data folder" + kOutside},
        {data + "/shapes", data + "/shapes lies inside the data folder " + data + kOutside},
        {data + "/new/deeper", data + "/new/deeper lies inside the data folder " + data + kOutside},
        {dir.path(), dir.path() + " holds the data folder " + data + kOutside},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.out);
        const ProgramRun run = studycheck_run::studycheck({data, "--render", c.out});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "studycheck: " + c.err);
        EXPECT_EQ(run.out, ""); // refused before the check, too
        EXPECT_EQ(names_in(data), before);
        EXPECT_EQ(names_in(data + "/shapes"),
                  (std::vector<std::string>{"circle.bmp", "square.bmp", "star.bmp", "triangle.jpg"}));
    }
    // A sibling is fine.
    EXPECT_EQ(studycheck_run::studycheck({data, "--render", dir.file("out")}).status, 0);
}

// The folder is held from the first check: renamed away and replaced by a
// link to another folder, it is still the one written, read and cleaned.
TEST(OutputFolder, HeldFolderIsNotWrittenThroughALinkSwappedIn)
{
    TempDir dir;
    const std::string data = dir.file("data"), out = dir.file("out");
    ASSERT_EQ(mkdir(data.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir.file("victim").c_str(), 0700), 0);
    write_text(dir.file("victim/page-7.png"), "not studycheck's");
    studycheck::OutputDir held(out, data);
    ASSERT_TRUE(held.ok()) << held.error();
    ASSERT_EQ(rename(out.c_str(), dir.file("moved").c_str()), 0);
    ASSERT_EQ(symlink(dir.file("victim").c_str(), out.c_str()), 0);

    // An earlier run's list names files of the preview's forms: only the
    // regular ones in the held folder go.
    write_text(dir.file("moved/page-1.png"), "old page");
    ASSERT_EQ(symlink(dir.file("victim/page-7.png").c_str(), dir.file("moved/page-2.png").c_str()), 0);
    ASSERT_EQ(mkdir(dir.file("moved/page-3.png").c_str(), 0700), 0);
    EXPECT_TRUE(held.write_text(studycheck::kPreviewFileList,
                                "# files written by studycheck --render; the next run removes those "
                                "it does not write again\npage-1.png\npage-2.png\npage-3.png\n"
                                "page-7.png\n../victim/page-7.png\n"));
    studycheck::PreviewFiles files(held);
    EXPECT_TRUE(held.write_text("index.html", "<p>new</p>"));
    files.wrote("index.html");
    EXPECT_TRUE(files.finish());

    EXPECT_EQ(names_in(dir.file("moved")),
              (std::vector<std::string>{"index.html", "page-2.png", "page-3.png",
                                        "studycheck-files.txt"}));
    EXPECT_EQ(names_in(dir.file("victim")), std::vector<std::string>{"page-7.png"});
    EXPECT_EQ(text_of(dir.file("victim/page-7.png")), "not studycheck's");
    // A name in the folder that is a link is left as it is, and said so.
    EXPECT_FALSE(held.write_text("page-2.png", "x"));
    EXPECT_EQ(held.error(), out + "/page-2.png exists and is not a regular file: left as it is");
    EXPECT_EQ(text_of(dir.file("victim/page-7.png")), "not studycheck's");
}

// A page grown past the file size limit fails its write (SIGXFSZ does not
// end the run): one message, status 1, no temporary file left.
TEST(OutputFolder, FileSizeLimitEndsTheRunWithOneMessageAndNoLeftover)
{
    TempDir dir;
    const std::string data = data_set(dir), out = dir.file("out");
    console_harness::ChildSetup setup;
    setup.argv = studycheck_command({data, "--render", out});
    setup.out = console_harness::Stream(console_harness::Stream::kPipe);
    setup.err = console_harness::Stream(console_harness::Stream::kPipe);
    setup.file_size_limit = 2048;
    console_harness::ChildProcess child(setup);
    const ProgramRun run = child.finish();
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(": File too large"), std::string::npos) << run.err;
    for (const std::string &name : names_in(out))
        EXPECT_NE(name[0], '.') << "a temporary file is left: " << name;
}

// What came from outside is printed escaped, one way: an argument holding
// ESC or BEL, a C1 control, invalid UTF-8, a backslash, a right-to-left
// override or a line separator.
TEST(OutputFolder, ArgumentsArePrintedEscaped)
{
    TempDir dir;
    const struct {
        std::string name, shown;
    } cases[] = {
        {"nodir\x1b[2J\x07", "nodir\\x1b[2J\\x07"},
        {"c1\xc2\x9b" "2J", "c1\\xc2\\x9b2J"},
        {"bad\xff", "bad\\xff"},
        {"back\\nslash", "back\\\\nslash"},
        {"new\nline", "new\\nline"},
        {"rtl\u202Egnp.txt", "rtl\\u202egnp.txt"},
        {"line\u2028sep", "line\\u2028sep"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        const ProgramRun run = studycheck_run::studycheck({dir.file(c.name)});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "studycheck: " + dir.file(c.shown) + ": No such file or directory\n");
    }
}

} // namespace
