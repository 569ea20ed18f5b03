// studycheck --render: its pages are the demo's pages pixel for pixel, its
// HTML leads to the problems and is split into pages of few images, and a
// run removes only the files of an earlier run that it wrote itself.
#include "tests/support/screen_checks.h"
#include "tests/tools/studycheck/run_studycheck.h"

#include "tests/console_harness/child_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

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
    const size_t link = index.find("<a href=\"chapter-1-1.html#page-3\">Page 3</a>");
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
    EXPECT_EQ(count_of(part1, "<img "), 41); // 40 pages and the sheet
    EXPECT_EQ(count_of(part2, "<img "), 6);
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
              (std::vector<std::string>{"chapter-1-1.html", "chapter-1-1.png", "index.html",
                                        "notes.txt", "page-1.png", "page-2.png", "page-99.png",
                                        "studycheck-files.txt"}));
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

} // namespace
