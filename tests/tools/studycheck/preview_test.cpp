// studycheck --render: its pages are the demo's pages pixel for pixel, its
// HTML leads to the problems (grouped by cause, folded when many) and is
// split into pages of few images, a run removes only the files of an
// earlier run that it wrote itself, draws again exactly the pages whose
// inputs changed (the files then the same, byte for byte, as a preview
// drawn from nothing, on any number of threads), draws a file named by
// several chapters once, and ends at the first file it cannot write.
#include "tests/support/screen_checks.h"
#include "tests/tools/studycheck/run_studycheck.h"
#include "tools/page_layout/page_layout.h"

#include "tests/console_harness/child_process.h"

#include <gtest/gtest.h>

#include <functional>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include <sys/stat.h>

using namespace console_harness;

using namespace gxtest;
using namespace screen_checks;
using namespace studycheck_run;

namespace {

int count_of(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The samples through the demo and through studycheck: the same screens.
TEST(PreviewPage, IsTheDemosPagePixelForPixel)
{
    TempDir dir;
    const std::string demo_out = dir.file("demo"), preview = dir.file("preview");
    std::filesystem::create_directories(demo_out);
    std::string demo_output;
    ASSERT_EQ(run_program({DEMO_BIN, demo_out}, "", demo_output), 0) << demo_output;
    const ProgramRun run = studycheck({SAMPLE_DATA_DIR, "--render", preview});
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        Png demo(demo_out + "/page-" + std::to_string(page) + ".png");
        Png ours(preview + "/page-" + std::to_string(page) + ".png");
        ASSERT_NE(demo.dc, nullptr);
        ASSERT_NE(ours.dc, nullptr);
        ASSERT_EQ(ours.dc->width, demo.dc->width);
        ASSERT_EQ(ours.dc->height, demo.dc->height);
        int differ = 0;
        for (int y = 0; y < demo.dc->height; ++y)
            for (int x = 0; x < demo.dc->width; ++x) {
                const ScreenPixel a = pixel(demo.dc, x, y), b = pixel(ours.dc, x, y);
                differ += a.r != b.r || a.g != b.g || a.b != b.b;
            }
        EXPECT_EQ(differ, 0) << "pixels that differ from the demo's page";
        // The icons are drawn: the star of the header is on the page.
        const auto star = [](ScreenPixel p) { return p.r > 200 && p.g > 140 && p.b < 60; };
        EXPECT_GT(count(ours.dc, {16, 18, 47, 49}, 0, star), 50) << "the star icon";
    }
}

int answer_seven_on_page_3(int page)
{
    return page == 3 ? 7 : 1;
}

// 45 pages: two HTML pages of the chapter, the problem of page 3 listed
// first in the index and linked to its entry.
TEST(PreviewHtml, LeadsToTheProblemsAndKeepsPagesSmall)
{
    TempDir dir;
    const std::string data = dir.file("data"), out = dir.file("out");
    template_with_pages(data, 45, answer_seven_on_page_3);
    const ProgramRun run = studycheck({data, "--render", out});
    EXPECT_EQ(run.status, 1) << run.out << run.err;

    const std::string index = text_of(out + "/index.html");
    const std::string part1 = text_of(out + "/chapter-1-1.html");
    const std::string part2 = text_of(out + "/chapter-1-2.html");
    ASSERT_NE(part2, "");
    EXPECT_FALSE(std::filesystem::exists(out + "/chapter-1-3.html"));

    // The summary, then the problems, each a link to its entry.
    const size_t summary = index.find("1 chapter, 45 word pages, 4 pictures: 1 error, 0 warnings");
    const size_t link = index.find("<a href=\"chapter-1-1.html#page-3\">page 3</a>");
    ASSERT_NE(summary, std::string::npos);
    ASSERT_NE(link, std::string::npos);
    EXPECT_LT(summary, link);
    EXPECT_LT(link, index.find("id=\"chapters\""));
    const size_t entry = part1.find("id=\"page-3\"");
    ASSERT_NE(entry, std::string::npos);
    const size_t problem = part1.find("shapes.wp:");
    EXPECT_GT(problem, entry);
    EXPECT_NE(part1.find("error: answer 7 is outside 1..4", entry), std::string::npos);
    EXPECT_NE(index.find("href=\"chapter-1-2.html\">41-45</a>"), std::string::npos);

    // Each thumbnail links to its full page; few images a page; no script,
    // nothing from the network.
    EXPECT_NE(part1.find("<a href=\"page-40.png\"><img src=\"page-40.png\""), std::string::npos);
    EXPECT_NE(part2.find("<a href=\"page-41.png\"><img src=\"page-41.png\""), std::string::npos);
    EXPECT_EQ(count_of(part1, "<img "), 40); // the overview's thumbnails
    EXPECT_EQ(count_of(part2, "<img "), 5);
    // Numbered in text, the page with an error framed as such, and its
    // problem linked to its cause in the index.
    EXPECT_NE(part1.find("<a href=\"page-3.png\" class=\"error\"><img src=\"page-3.png\" "
                         "alt=\"page 3\">3</a>"),
              std::string::npos);
    EXPECT_NE(part1.find("<a href=\"index.html#cause-1\">"), std::string::npos);
    EXPECT_NE(index.find("<li id=\"cause-1\">"), std::string::npos);
    for (const std::string *html : {&index, &part1, &part2}) {
        EXPECT_EQ(html->find("<script"), std::string::npos);
        EXPECT_EQ(html->find("http"), std::string::npos);
    }
}

// A second run with fewer pages: the first run's files it does not write
// again go; files it did not write stay, even under the names it uses.
TEST(PreviewFiles, AnEarlierRunsFilesGoOnlyWhenItsOwn)
{
    TempDir dir;
    const std::string data = dir.file("data"), out = dir.file("out");
    template_with_pages(data, 45);
    ASSERT_EQ(studycheck({data, "--render", out}).status, 0);
    EXPECT_TRUE(std::filesystem::exists(out + "/page-45.png"));
    write_file(out + "/notes.txt", {'m', 'i', 'n', 'e'});
    write_file(out + "/page-99.png", {'m', 'i', 'n', 'e'}); // not written by studycheck

    template_with_pages(data + "2", 2);
    const ProgramRun second = studycheck({data + "2", "--render", out});
    EXPECT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_EQ(names_in(out),
              (std::vector<std::string>{"chapter-1-1.html", "index.html", "notes.txt", "page-1.png",
                                        "page-2.png", "page-99.png", "studycheck-files.txt",
                                        "studycheck-pages.txt"}));
    EXPECT_EQ(text_of(out + "/notes.txt"), "mine");
    EXPECT_EQ(text_of(out + "/page-99.png"), "mine");

    // A list that studycheck did not write is not taken for one.
    write_file(out + "/studycheck-files.txt",
               {'p', 'a', 'g', 'e', '-', '1', '.', 'p', 'n', 'g', '\n'});
    std::filesystem::remove(out + "/page-2.png");
    std::filesystem::copy_file(out + "/page-1.png", out + "/page-2.png");
    template_with_pages(data + "3", 1);
    ASSERT_EQ(studycheck({data + "3", "--render", out}).status, 0);
    EXPECT_TRUE(std::filesystem::exists(out + "/page-2.png"));
}

// Every file of a folder, by name.
std::map<std::string, std::string> files_of(const std::string &dir)
{
    std::map<std::string, std::string> files;
    for (const std::string &name : names_in(dir))
        files[name] = text_of(dir + "/" + name);
    return files;
}

// The pages whose file was replaced since inodes were taken.
std::set<int> redrawn(const std::string &out, std::map<int, ino_t> &inodes)
{
    std::set<int> pages;
    for (auto &[page, inode] : inodes) {
        struct stat facts {};
        stat((out + "/page-" + std::to_string(page) + ".png").c_str(), &facts);
        if (facts.st_ino != inode)
            pages.insert(page);
        inode = facts.st_ino;
    }
    return pages;
}

// Six pages on the template's pictures; star.bmp on pages 3 and 6 only.
std::string six_pages(const std::string &query_of_page_2)
{
    std::string text;
    for (int n = 1; n <= 6; ++n)
        text += "#\r\nquery=" + (n == 2 ? query_of_page_2 : "Page " + std::to_string(n)) +
                "\r\npath=shapes\r\npic1=circle.bmp\r\npic2=square.bmp\r\npic3=triangle.jpg\r\n"
                "pic4=" +
                (n % 3 == 0 ? "star.bmp" : "circle.bmp") + "\r\nans=1\r\ntimeout=30\r\n";
    return text + "#\r\n";
}

// One record, one picture and the program (which holds the page layout)
// changed in turn: a run into the earlier preview draws again exactly the
// pages that show the change, and leaves the same files, byte for byte, as
// a run from nothing on one thread.
TEST(PreviewRedraw, DrawsAgainExactlyThePagesThatChanged)
{
    TempDir dir;
    const std::string data = dir.file("data"), out = dir.file("out");
    template_with_pages(data, 1);
    write_text(data + "/shapes.wp", six_pages("Page 2"));
    ASSERT_EQ(studycheck({data, "--render", out, "-j", "3"}).status, 0);
    std::map<int, ino_t> inodes;
    for (int page = 1; page <= 6; ++page)
        inodes[page] = 0;
    redrawn(out, inodes);

    // A copy of the program one byte longer: a program of other bytes.
    const std::string program = dir.file("studycheck-changed");
    std::filesystem::copy_file(studycheck_command({})[0], program);
    std::ofstream(program, std::ios::app | std::ios::binary) << '\n';
    std::filesystem::permissions(program, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);

    // A layout that draws the title four pixels further right.
    const std::string layout = dir.file("moved-title.toml");
    std::string moved = page_layout::default_layout_text();
    moved.replace(moved.find("x = 60\nbaseline = 42"), 6, "x = 64");

    struct Step {
        const char *change;
        std::function<void()> make;
        std::string binary;
        std::set<int> pages;
        std::vector<std::string> options;
    };
    const std::vector<Step> steps = {
        {"nothing", [] {}, "", {}, {}},
        {"a record", [&] { write_text(data + "/shapes.wp", six_pages("Page two")); }, "", {2}, {}},
        {"a picture",
         [&] {
             std::filesystem::copy_file(data + "/shapes/square.bmp", data + "/shapes/star.bmp",
                                        std::filesystem::copy_options::overwrite_existing);
         },
         "",
         {3, 6},
         {}},
        {"the program", [] {}, program, {1, 2, 3, 4, 5, 6}, {}},
        {"the layout",
         [&] { write_text(layout, moved); },
         program,
         {1, 2, 3, 4, 5, 6},
         {"--layout", layout}},
    };
    int k = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.change);
        step.make();
        std::vector<std::string> again = studycheck_command({data, "--render", out});
        std::vector<std::string> fresh =
            studycheck_command({data, "--render", dir.file("fresh-" + std::to_string(++k)), "-j1"});
        again.insert(again.end(), step.options.begin(), step.options.end());
        fresh.insert(fresh.end(), step.options.begin(), step.options.end());
        if (!step.binary.empty())
            again[0] = fresh[0] = step.binary;
        console_harness::ChildSetup setup;
        setup.argv = again;
        ASSERT_EQ(run_captured(setup).status, 0);
        setup.argv = fresh;
        ASSERT_EQ(run_captured(setup).status, 0);
        EXPECT_EQ(redrawn(out, inodes), step.pages);
        EXPECT_TRUE(files_of(out) == files_of(dir.file("fresh-" + std::to_string(k))));
    }

    // A page file that is gone, or not the size the list holds, is drawn
    // again. The gone one is moved aside, not removed, until the run is
    // over: a removed file's inode could be the redrawn page's.
    const std::string aside = dir.file("page-4-aside.png");
    std::filesystem::rename(out + "/page-4.png", aside);
    write_text(out + "/page-5.png", "not a page");
    console_harness::ChildSetup setup;
    setup.argv = studycheck_command({data, "--render", out, "--layout", layout});
    setup.argv[0] = program;
    ASSERT_EQ(run_captured(setup).status, 0);
    EXPECT_EQ(redrawn(out, inodes), (std::set<int>{4, 5}));
    std::filesystem::remove(aside);
    EXPECT_TRUE(files_of(out) == files_of(dir.file("fresh-5")));
}

// Ten chapters naming one file of twelve pages: its pages are drawn once,
// and the index says where the other chapters' pages are.
TEST(PreviewBounds, AFileNamedByManyChaptersIsDrawnOnce)
{
    TempDir dir;
    const std::string data = dir.file("data"), out = dir.file("out");
    template_with_pages(data, 12);
    std::string idx, tsv;
    for (int c = 1; c <= 10; ++c) {
        idx += "#\r\nspace=" + std::to_string(c) + "\r\ntitle=Shapes " + std::to_string(c) +
               "\r\npath=shapes\r\nfile=shapes.wp\r\n";
        tsv += std::to_string(c) + "\tShapes " + std::to_string(c) + "\r\n";
    }
    write_text(data + "/chapters.idx", idx + "#\r\n");
    write_text(data + "/chapters.tsv", tsv);
    const ProgramRun run = studycheck({data, "--render", out});
    // Chapters sharing a word page file are an error of the data set; the
    // preview is written all the same.
    ASSERT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("120 word pages"), std::string::npos) << run.out;
    int pngs = 0;
    for (const std::string &name : names_in(out))
        pngs += name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    EXPECT_EQ(pngs, 12);
    EXPECT_EQ(count_of(text_of(out + "/index.html"),
                       "the pages of <a href=\"chapter-1-1.html\">chapter 1</a>, which names the "
                       "same file, not drawn again"),
              9);
}

// More chapters than the index lists: the first are listed, the rest
// counted in one line and a note, and the index stays a few MB.
TEST(PreviewBounds, TheIndexListsAtMostItsLimitOfChapters)
{
    TempDir dir;
    const std::string data = dir.file("data"), out = dir.file("out");
    template_with_pages(data, 1);
    constexpr int kListed = 10000; // the documented limit
    const int chapters = kListed + 5;
    std::string idx;
    for (int c = 1; c <= chapters; ++c)
        idx += "#\r\nspace=1\r\ntitle=S\r\npath=shapes\r\nfile=shapes.wp\r\n";
    write_text(data + "/chapters.idx", idx + "#\r\n");
    ::unlink((data + "/chapters.tsv").c_str());
    const ProgramRun run = studycheck({data, "--render", out});
    ASSERT_EQ(run.status, 1) << run.err; // chapters sharing a file
    const std::string index = text_of(out + "/index.html");
    EXPECT_EQ(count_of(index, "<li id=\"chapter-"), kListed);
    EXPECT_NE(index.find("The index lists at most 10000 chapters: the 5 after them are not "
                         "listed and their pages not drawn (the report lists their problems)."),
              std::string::npos);
    EXPECT_NE(index.find("And 5 more chapters, not listed"), std::string::npos);
    EXPECT_LT(index.size(), 4000000u);
}

// Many problems of one cause: one entry with its first places, the rest
// counted; the index stays small.
TEST(PreviewBounds, TheIndexFoldsAProblemRepeated)
{
    TempDir dir;
    const std::string data = dir.file("data"), out = dir.file("out");
    template_with_pages(data, 2);
    std::string junk = text_of(data + "/chapters.tsv");
    for (int i = 0; i < 5000; ++i)
        junk += "junk line " + std::to_string(i) + "\r\n";
    write_text(data + "/chapters.tsv", junk);
    const ProgramRun run = studycheck({data, "--render", out});
    EXPECT_EQ(run.status, 1);
    const std::string index = text_of(out + "/index.html");
    EXPECT_LT(index.size(), 20000u);
    EXPECT_EQ(count_of(index, "<li id=\"cause-"), 1);
    // The report lists the first 1000 problems of a file and counts the
    // rest, and so does the index; the summary counts them all.
    EXPECT_NE(index.find("1000 places: "), std::string::npos);
    EXPECT_NE(index.find(" and 980 more</li>"), std::string::npos);
    EXPECT_NE(index.find("5000 errors"), std::string::npos);
    EXPECT_NE(index.find("In chapters.tsv, from line 1003 on, 4000 more errors are not listed "
                         "here or in the report (studycheck lists the first 1000 problems it "
                         "finds in a file)."),
              std::string::npos)
        << index;
}

// Every page's name held by a folder: the first one ends the run, with one
// message, and nothing after it is written.
TEST(PreviewBounds, TheFirstFileThatCannotBeWrittenEndsTheRun)
{
    TempDir dir;
    const std::string data = dir.file("data"), out = dir.file("out");
    template_with_pages(data, 30);
    for (int page = 1; page <= 30; ++page)
        std::filesystem::create_directories(out + "/page-" + std::to_string(page) + ".png");
    const ProgramRun run = studycheck({data, "--render", out});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(count_of(run.err, "studycheck: "), 1) << run.err;
    EXPECT_NE(run.err.find("page-1.png exists and is not a regular file"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out + "/index.html"));
}

// -j takes a number of threads with --render, and nothing else.
TEST(PreviewThreads, AWrongJGetsTheUsage)
{
    TempDir dir;
    const std::string data = dir.file("data"), out = dir.file("out");
    template_with_pages(data, 1);
    const struct {
        std::vector<std::string> args;
        const char *line;
    } cases[] = {
        {{data, "--render", out, "-j", "0"}, "-j needs a number of threads from 1 to 256"},
        {{data, "--render", out, "-j"}, "-j needs a number of threads from 1 to 256"},
        {{data, "--render", out, "-jx"}, "-j needs a number of threads from 1 to 256"},
        {{data, "--render", out, "-j2", "-j", "3"}, "-j is given twice"},
        {{data, "-j2"}, "-j goes with --render"},
    };
    for (const auto &c : cases) {
        const ProgramRun run = studycheck(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.rfind(std::string("studycheck: ") + c.line + "\n", 0), 0u) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
