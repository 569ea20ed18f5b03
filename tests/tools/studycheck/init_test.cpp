// studycheck --init: a template that checks clean and renders with its
// icons, written only into a new or empty folder; and the command lines
// that are wrong, each named before the usage.
#include "tests/support/screen_checks.h"
#include "tests/tools/studycheck/run_studycheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

using namespace gxtest;
using namespace screen_checks;
using namespace studycheck_run;

namespace {

// The parent folder new/ does not exist either, so --init has to make both levels before it writes
// the template.
TEST(Init, WritesATemplateThatChecksClean)
{
    TempDir dir;
    const std::string data = dir.file("new/data");
    const ProgramRun init = studycheck({"--init", data});
    EXPECT_EQ(init.status, 0) << init.err;
    EXPECT_EQ(init.err, "");
    EXPECT_EQ(names_in(data), (std::vector<std::string>{"chapters.idx", "chapters.tsv", "icons.png",
                                                        "shapes", "shapes.wp"}));
    EXPECT_EQ(names_in(data + "/shapes"),
              (std::vector<std::string>{"circle.bmp", "square.bmp", "star.bmp", "triangle.jpg"}));
    // A plain check of the fresh template must find nothing: status 0, nothing on stderr, and a
    // summary whose 4 pictures are the four files under shapes.
    const ProgramRun check = studycheck({data});
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.out, "1 chapter, 2 word pages, 4 pictures: 0 errors, 0 warnings\n");
    EXPECT_EQ(check.err, "");

    const ProgramRun render = studycheck({data, "--render", dir.file("out")});
    EXPECT_EQ(render.status, 0) << render.err;
    // The answer each rendered page marks: page 1 marks answer 1 and page 2 marks answer 4.
    const int answers[] = {1, 4};
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        Png png(dir.file("out/page-" + std::to_string(page) + ".png"));
        ASSERT_NE(png.dc, nullptr);
        // Every one of the four picture cells must be drawn on, and only the answer of its page
        // marked; on page 2, k = 3 gives 3 + 1 == 4, so only that cell counts as marked.
        for (int k = 0; k < 4; ++k) {
            EXPECT_GT(count(png.dc, pages::picture_cell(k), 80, not_paper), 1000)
                << "picture " << k + 1;
            EXPECT_EQ(answer_marked(png.dc, k), k + 1 == answers[page - 1]);
        }
        // A pixel counts when its red is above 200, its green above 140 and its blue below 60;
        // more than 50 such pixels in the header box mean the icon sheet was read and drawn.
        const auto star = [](ScreenPixel p) { return p.r > 200 && p.g > 140 && p.b < 60; };
        EXPECT_GT(count(png.dc, {16, 18, 47, 49}, 0, star), 50) << "the star icon";
    }
    // The index would name a missing icon sheet, so that text must not appear.
    EXPECT_EQ(text_of(dir.file("out/index.html")).find("no icon sheet"), std::string::npos);

    // An empty folder that exists is fine too.
    std::filesystem::create_directories(dir.file("empty"));
    // A trailing slash on the folder is accepted, and the template lands inside it.
    EXPECT_EQ(studycheck({"--init", dir.file("empty/")}).status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.file("empty/shapes.wp")));
}

// Each refused target must leave everything that was already there as it was.
TEST(Init, WritesNothingWhereSomethingIs)
{
    TempDir dir;
    std::filesystem::create_directories(dir.file("full"));
    write_file(dir.file("full/chapters.idx"), {'m', 'i', 'n', 'e'});
    write_file(dir.file("file"), {'m', 'i', 'n', 'e'});
    // A dangling link: --init must not follow it, so nowhere is never created (checked at the
    // end), and the link's name counts as taken.
    ASSERT_EQ(symlink("nowhere", dir.file("link").c_str()), 0);
    struct Case {
        std::string dir, err;
    } cases[] = {
        {dir.file("full"), "studycheck: " + dir.file("full") +
                               " is not empty: --init writes only into a new or empty folder\n"},
        {dir.file("file"), "studycheck: " + dir.file("file") + " exists and is not a folder\n"},
        {dir.file("link"), "studycheck: cannot create " + dir.file("link") + ": File exists\n"},
        {dir.file("file/sub"),
         "studycheck: cannot create " + dir.file("file/sub") + ": Not a directory\n"},
    };
    // Each refusal exits 1 with its single line on stderr and nothing on stdout.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dir);
        const ProgramRun run = studycheck({"--init", c.dir});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
    // The folder keeps only its one file, and the four bytes "mine" show that nothing was
    // overwritten.
    EXPECT_EQ(names_in(dir.file("full")), std::vector<std::string>{"chapters.idx"});
    EXPECT_EQ(text_of(dir.file("full/chapters.idx")), "mine");
    EXPECT_EQ(text_of(dir.file("file")), "mine");
    EXPECT_FALSE(std::filesystem::exists(dir.file("nowhere")));
}

// A wrong command line exits 2: the fault comes on the first stderr line, and the usage line
// follows it.
TEST(CommandLine, AWrongOneIsNamedBeforeTheUsage)
{
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string first_line;
    } cases[] = {
        {{dir.path(), "--render"}, "studycheck: --render needs OUTDIR"},
        {{dir.path(), "-v"}, "studycheck: unknown option \"-v\""},
        {{dir.path(), "--render", "a", "--render", "b"}, "studycheck: --render is given twice"},
        {{"--init"}, "studycheck: --init needs DIR"},
        {{"--init", dir.file("x"), dir.path()}, "studycheck: --init DIR goes alone"},
        {{dir.path(), "--help"}, "studycheck: --help goes alone"},
        {{"-\x1b[2J"}, "studycheck: unknown option \"-\\x1b[2J\""},
    };
    // The last case holds a raw ESC byte, which the message must show escaped as \x1b.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first_line);
        const ProgramRun run = studycheck(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.first_line);
        // 45 characters is exactly the usage line with its newline, so any usage text after it is
        // not compared.
        EXPECT_EQ(run.err.substr(run.err.find('\n') + 1, 45),
                  "usage: studycheck DATA_DIR [--render OUTDIR]\n");
    }
    // An --init given a second argument is refused before x is made.
    EXPECT_FALSE(std::filesystem::exists(dir.file("x")));
}

} // namespace
