// Text with fonts installed on the machine: Debian's unifont (PCF, gzip,
// padded rows, Hangul) and an outline font rendered in monochrome. Each test
// is skipped when its font is not installed.
#include "gx/glyphtext/glyphtext.h"

#include "gx/core/gx_core.h"
#include "tests/gx/test_canvas.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

namespace {

constexpr const char *kUnifont = "/usr/share/fonts/X11/misc/unifont.pcf.gz";
constexpr const char *kOutlineFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class RealFontTest : public testing::Test {
protected:
    void use(const char *path)
    {
        if (access(path, R_OK) != 0)
            GTEST_SKIP() << path << " is not installed";
        ASSERT_EQ(gx_set_font(path), GX_OK);
        canvas = std::make_unique<RecordingCanvas>();
        RecordingCanvas::init(*canvas, 80, 20);
    }

    void TearDown() override
    {
        gx_set_font(nullptr);
        FontCacheDeInit(&gx_fontcache);
    }

    std::unique_ptr<RecordingCanvas> canvas;
};

TEST_F(RealFontTest, UnifontDrawsHangulInSixteenPixelCells)
{
    use(kUnifont);
    if (IsSkipped())
        return;
    // Baseline on row 14: unifont's 16-pixel cell has 14 rows above the
    // baseline row and 2 below, so the cell is rows 0 to 15.
    std::string text = "\xED\x95\x9C\xEA\xB8\x80\xED\x95\x9C\xEA\xB8\x80"; // 한글한글
    gx_text_out(&canvas->dc, 0, 14, text.data());
    for (int cell = 0; cell < 4; ++cell)
        EXPECT_GT(canvas->inked(cell * 16, 0, 16, 16), 20) << "cell " << cell;
    EXPECT_EQ(canvas->inked(0, 0, 64, 16), canvas->inked()) << "ink outside the cells";
    EXPECT_EQ(canvas->picture(0, 0, 16, 16), canvas->picture(32, 0, 16, 16));
    EXPECT_NE(canvas->picture(0, 0, 16, 16), canvas->picture(16, 0, 16, 16));
    EXPECT_EQ(gx_fontcache.renders, 2u) << "each distinct glyph is rendered once";

    FontGlyph glyph;
    ASSERT_EQ(ReadFontOfCode(&gx_fontcache, gx_fontfile, 0xD55C, &glyph), 1);
    EXPECT_EQ(glyph.advance, 16);
    ASSERT_EQ(ReadFontOfCode(&gx_fontcache, gx_fontfile, 'A', &glyph), 1);
    EXPECT_EQ(glyph.advance, 8);
    EXPECT_EQ(canvas->outside, 0);
    EXPECT_EQ(canvas->wrong_colour, 0);
}

TEST_F(RealFontTest, OutlineFontIsRenderedInMonochromeAtSixteenPixels)
{
    use(kOutlineFont);
    if (IsSkipped())
        return;
    FontGlyph glyph;
    ASSERT_EQ(ReadFontOfCode(&gx_fontcache, gx_fontfile, 'H', &glyph), 1);
    // A capital stands on the baseline and is about three quarters of the em.
    EXPECT_EQ(glyph.y_offset, 0);
    EXPECT_GE(glyph.height, 10);
    EXPECT_LE(glyph.height, 13);
    EXPECT_GE(glyph.advance, 9);
    EXPECT_LE(glyph.advance, 14);
    // Its left stem is ink from top to bottom, its middle only at the bar.
    const int row_bytes = (glyph.width + 7) / 8;
    int stem = 0, middle = 0;
    for (int r = 0; r < glyph.height; ++r) {
        stem += (glyph.bitmap[r * row_bytes] & 0x80) != 0;
        const int c = glyph.width / 2;
        middle += (glyph.bitmap[r * row_bytes + c / 8] & (0x80 >> (c % 8))) != 0;
    }
    EXPECT_EQ(stem, glyph.height);
    EXPECT_GE(middle, 1);
    EXPECT_LE(middle, 3);

    std::string text = "Hi";
    gx_text_out(&canvas->dc, 2, 15, text.data());
    EXPECT_GT(canvas->inked(), 20);
    EXPECT_EQ(canvas->inked(0, 0, 80, 16), canvas->inked()) << "nothing below the baseline";
}

} // namespace
