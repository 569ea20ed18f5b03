// A second layout moves a picture place and the title's box, and the page
// is drawn where it says; a request without a layout keeps the built-in
// page.
#include "tools/page_layout/page_layout.h"
#include "tools/page_renderer/page_renderer.h"

#include "gx/dibfile/dibfile.h"
#include "tests/support/screen_checks.h"
#include "tests/support/temp_dir.h"
#include "gx/glyphtext/glyphtext.h"
#include "tools/image_writers/bdf_writer.h"
#include "tools/image_writers/bmp_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace screen_checks;

namespace {

// A red 24-bit BMP.
image_writers::Bytes red_bmp(int width, int height)
{
    return image_writers::bmp24_file(width, height, [](int, int) { return image_writers::Rgb{220, 0, 0}; });
}

struct ScreenClose {
    void operator()(gx_dc *dc) const { gx_bmp_close(dc); }
};
using Screen = std::unique_ptr<gx_dc, ScreenClose>;

// The built-in layout with picture 1 moved down and right, on a 24-bit
// screen, and the title's box narrowed.
page_layout::PageLayout moved_layout()
{
    std::string text = page_layout::default_layout_text();
    const auto swap = [&](const std::string &from, const std::string &to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    swap("x = 30\ny = 150\nwidth = 260\nheight = 260", "x = 60\ny = 160\nwidth = 180\nheight = 150");
    swap("depth = 16", "depth = 24");
    swap("x = 60\nbaseline = 42\nwidth = 440", "x = 90\nbaseline = 50\nwidth = 100");
    page_layout::PageLayout layout;
    std::string error;
    EXPECT_TRUE(page_layout::parse_layout(text, "moved.toml", layout, error)) << error;
    return layout;
}

bool red(ScreenPixel p)
{
    return p.r > 150 && p.g < 60 && p.b < 60;
}

TEST(LayoutRender, SecondLayoutMovesThePictureAndTheTitle)
{
    test_support::TempDir data("layout-render");
    data.put("a.bmp", red_bmp(40, 30));
    wp_chapter chapter{};
    std::strcpy(chapter.title, "Fruit");
    wp_page page{};
    std::strcpy(page.query, "Which?");
    std::strcpy(page.pic1, "a.bmp");
    page.ans = 1;
    page.timeout = 30;
    const page_layout::PageLayout moved = moved_layout();

    pages::PageRequest request{&chapter, &page, 1, 1, data.path() + "/", nullptr};
    const Screen built_in(pages::render_page(request));
    request.layout = &moved;
    const Screen mine(pages::render_page(request));
    ASSERT_TRUE(built_in && mine);
    EXPECT_EQ(built_in->bpp, 16);
    EXPECT_EQ(mine->bpp, 24);

    // Centred in its place: the built-in cell (30,150)-(289,409), the moved
    // one (60,160)-(239,309).
    const pages::Rect old_spot{30 + 110, 150 + 115, 30 + 149, 150 + 144};
    const pages::Rect new_spot{60 + 70, 160 + 60, 60 + 109, 160 + 89};
    EXPECT_EQ(count(built_in.get(), old_spot, 0, red), 40 * 30);
    EXPECT_EQ(count(mine.get(), new_spot, 0, red), 40 * 30);
    EXPECT_EQ(count(mine.get(), old_spot, 0, red), 0);

    const pages::TextPlace title = pages::text_place(moved, pages::PageText::Title);
    EXPECT_EQ(title.x, 90);
    EXPECT_EQ(title.baseline, 50);
    EXPECT_EQ(title.last_column, 189);
    EXPECT_STREQ(title.beyond, "the page counter");
    // The request without a layout drew the page in force, the built-in one.
    EXPECT_EQ(&pages::layout_in_force(), &page_layout::default_layout());
}

} // namespace

namespace {

// A text box with a font of its own is measured (and drawn) in it; the
// page's font is current again afterwards.
TEST(LayoutRender, TextBoxMayHaveAFontOfItsOwn)
{
    test_support::TempDir dir("layout-font");
    const std::string bdf = image_writers::bdf_font(image_writers::tiny_glyphs());
    const std::string font = dir.put("tiny.bdf", {bdf.begin(), bdf.end()});
    std::string text = page_layout::default_layout_text();
    const std::string title = "beyond = \"the page counter\"\n";
    text.replace(text.find(title), title.size(), title + "font = \"" + font + "\"\n");
    page_layout::PageLayout layout;
    std::string error;
    ASSERT_TRUE(page_layout::parse_layout(text, "font.toml", layout, error)) << error;
    EXPECT_EQ(layout.title.font, font);
    EXPECT_EQ(layout.query.font, "");

    ASSERT_EQ(gx_set_font(pages::page_font()), 0);
    const pages::TextPlace place = pages::text_place(layout, pages::PageText::Title);
    EXPECT_EQ(pages::text_width("A", place), 9); // the tiny font's 'A': advance 9
    EXPECT_EQ(pages::text_width("A"), 8);        // the page's unifont again
    EXPECT_EQ(pages::text_width("A", pages::text_place(layout, pages::PageText::Query)), 8);
    gx_set_font(nullptr);
}

} // namespace
