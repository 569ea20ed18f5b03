// The page layout file: the shipped file is the built-in layout and
// describes today's page; a layout that cannot be read or does not fit its
// screen is refused at its line.
#include "tools/page_layout/fit_hint.h"
#include "tools/page_layout/page_layout.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

using page_layout::PageLayout;
using page_layout::Rect;

// Finds only the first occurrence of from and swaps it for to; when from is absent it records a
// non-fatal failure and returns the text unchanged, so the case still runs and its own assertions
// show what went wrong.
std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Corners are inclusive: a cell 260 wide that starts at x 30 ends at 289, not 290.
void expect_rect(const Rect &r, int x0, int y0, int x1, int y1)
{
    EXPECT_EQ(r.x0, x0);
    EXPECT_EQ(r.y0, y0);
    EXPECT_EQ(r.x1, x1);
    EXPECT_EQ(r.y1, y1);
}

TEST(PageLayoutFile, ShippedFileIsTheBuiltInLayout)
{
    // Read in binary, so line endings and any trailing newline are compared byte for byte with the
    // built-in text; a file that fails to open gives an empty string and a failed comparison.
    std::ifstream in(PAGE_LAYOUT_FILE, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), page_layout::default_layout_text());
}

// The numbers of the page the demo has always drawn.
TEST(PageLayoutFile, BuiltInLayoutIsTheProjectsPage)
{
    const PageLayout &l = page_layout::default_layout();
    EXPECT_EQ(l.screen_width, 600);
    EXPECT_EQ(l.screen_height, 800);
    EXPECT_EQ(l.screen_depth, 16);
    EXPECT_EQ(l.font, "");
    for (int k = 0; k < 4; ++k) {
        // The four pictures form a two-by-two grid 280 apart, column k % 2 and row k / 2; for k =
        // 3 that is x 310, y 430, so the cell runs to 569,689.
        const int x = 30 + (k % 2) * 280, y = 150 + (k / 2) * 280;
        expect_rect(l.pictures[k], x, y, x + 259, y + 259);
        // Answer boxes sit in one row 64 apart, each 44 wide: k = 0 covers 230 to 273 and k = 3
        // starts at 422, the x removed in the three-answers case below.
        expect_rect(l.answers[k], 230 + k * 64, 740, 230 + k * 64 + 43, 783);
    }
    expect_rect(l.query_band, 16, 86, 583, 128);
    expect_rect(l.header_rule, 16, 66, 583, 68);
    const struct {
        const page_layout::TextBox &box;
        int x, baseline, last;
        const char *beyond;
    } texts[] = {
        {l.title, 60, 42, 499, "the page counter"},
        {l.counter, 500, 42, 583, "the end of the rule under the header"},
        {l.query, 28, 113, 571, "the right margin of the query's band"},
        {l.timeout, 58, 768, 149, "the label \"Answer\""},
        {l.answer_label, 150, 768, 229, "the first answer box"},
        {l.answer_digit, 18, 28, 41, "the edge of its answer box"},
    };
    for (const auto &t : texts) {
        EXPECT_EQ(t.box.x, t.x) << t.beyond;
        EXPECT_EQ(t.box.baseline, t.baseline) << t.beyond;
        EXPECT_EQ(t.box.last_column, t.last) << t.beyond;
        EXPECT_EQ(t.box.beyond, t.beyond);
    }
    EXPECT_EQ(l.icon_sheet, "icons.png");
    EXPECT_EQ(l.icon_size, 32);
    const struct {
        const page_layout::IconSpot &spot;
        int tile, x, y;
    } icons[] = {{l.star, 0, 16, 18}, {l.heart, 1, 548, 746}, {l.clock, 2, 20, 746},
                 {l.check, 3, 6, -36}};
    for (const auto &i : icons) {
        EXPECT_EQ(i.spot.tile, i.tile);
        EXPECT_EQ(i.spot.x, i.x);
        EXPECT_EQ(i.spot.y, i.y);
    }
    // Every picture cell is 260 by 260, so the room a picture must be fitted to is that size too.
    const page_layout::PlaceSize room = page_layout::smallest_place(l);
    EXPECT_EQ(room.width, 260);
    EXPECT_EQ(room.height, 260);
}

// Each fault at its line: the line of the value, or of the table that
// lacks a key.
TEST(PageLayoutFile, FaultsAreToldAtTheirLine)
{
    const std::string base = page_layout::default_layout_text();
    // The 1-based line is one plus the newlines before the first match, counted in the changed
    // text, so an edit that adds or removes lines is measured where it now stands.
    const auto line_of = [&](const std::string &text, const std::string &what) {
        const std::size_t at = text.find(what);
        return 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
    };
    const struct {
        std::string text;
        std::string at; // the text whose line the message names
        std::string says;
    } cases[] = {
        {replaced(base, "width = 600", "width = 600 600"), "width = 600", "expected a comment or whitespace"},
        {replaced(base, "height = 800", "height = 500"), "[[picture]]\nx = 30\ny = 430",
         "picture 3 (30,430 to 289,689) does not fit the 600 x 500 screen"},
        {replaced(base, "depth = 16", "depth = 15"), "depth = 15",
         "screen.depth is 15; it is 16, 24 or 32"},
        {replaced(base, "x = 30\ny = 150", "x = -1\ny = 150"), "x = -1",
         "picture 1.x is -1, outside 0..8192"},
        {replaced(base, "x = 150\nbaseline", "x = \"150\"\nbaseline"), "x = \"150\"",
         "text.answer_label.x must be a whole number"},
        {replaced(base, "beyond = \"the page counter\"\n", ""), "[text.title]",
         "text.title has no beyond"},
        {replaced(base, "[[answer]]\nx = 422\ny = 740\nwidth = 44\nheight = 44\n", ""),
         "[[answer]]", "the layout has 3 [[answer]] places; a page has 4"},
        {replaced(base, "x = 18\nbaseline = 28\nwidth = 24", "x = 18\nbaseline = 28\nwidth = 240"),
         "[text.answer_digit]", "text.answer_digit in an answer box"},
        {replaced(base, "check = { tile = 3, x = 6, y = -36 }", "check = { tile = 3, x = 6 }"),
         "check = {", "icons.check has no y"},
    };
    for (const auto &c : cases) {
        PageLayout layout;
        std::string error;
        ASSERT_FALSE(page_layout::parse_layout(c.text, "mine.toml", layout, error)) << c.says;
        // rfind with position 0 only tests whether the message begins with the file, line and
        // severity prefix.
        const std::string where = "mine.toml:" + std::to_string(line_of(c.text, c.at)) + ": error: ";
        EXPECT_EQ(error.rfind(where, 0), 0u) << error << "\nexpected at " << where;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(PageLayoutFile, FileThatCannotBeReadIsRefused)
{
    test_support::TempDir dir("page-layout");
    PageLayout layout;
    std::string error;
    // A missing file and a folder are both refused with the system's own error text after "cannot
    // read it".
    EXPECT_FALSE(page_layout::read_layout_file(dir.file("none.toml"), layout, error));
    EXPECT_EQ(error, dir.file("none.toml") + ": error: cannot read it: No such file or directory");
    EXPECT_FALSE(page_layout::read_layout_file(dir.path(), layout, error));
    EXPECT_EQ(error, dir.path() + ": error: cannot read it: Is a directory");
    const std::string text = page_layout::default_layout_text();
    const std::string path = dir.put("mine.toml", {text.begin(), text.end()});
    ASSERT_TRUE(page_layout::read_layout_file(path, layout, error)) << error;
    EXPECT_EQ(layout.source, path);
    // 310 + 259: the fourth picture's right edge, showing the file was parsed into the same grid
    // as the built-in layout.
    EXPECT_EQ(layout.pictures[3].x1, 569);
}

TEST(PageLayoutFile, FitCommandNamesTheLayoutAndQuotesNames)
{
    const PageLayout &built_in = page_layout::default_layout();
    // The built-in layout adds no --layout option; the size is the 260 by 260 picture room.
    EXPECT_EQ(page_layout::fit_command("pics/a.jpg", built_in),
              "gxtool fit --size 260x260 pics/a.jpg pics/a.jpg");
    PageLayout mine;
    std::string error;
    ASSERT_TRUE(page_layout::parse_layout(
        replaced(built_in.source.empty() ? "" : page_layout::default_layout_text(),
                 "x = 310\ny = 150\nwidth = 260", "x = 310\ny = 150\nwidth = 200"),
        "my page.toml", mine, error))
        << error;
    // Narrowing picture 2 to width 200 brings the size down to 200x260; a name with a space is
    // single-quoted, and a quote inside a name is written as '\'' (close, escaped quote, reopen).
    EXPECT_EQ(page_layout::fit_command("it's.bmp", mine),
              "gxtool fit --layout 'my page.toml' --size 200x260 'it'\\''s.bmp' 'it'\\''s.bmp'");
    // These phrases distinguish the built-in layout from one read from a file, which is named by
    // its source.
    EXPECT_EQ(page_layout::layout_name(built_in), "the built-in page layout");
    EXPECT_EQ(page_layout::layout_name(mine), "the page layout my page.toml");
}

} // namespace
