// Text output with the tests' tiny BDF font through the host glyph cache:
// exact pixels of each glyph, the pen, the string cut, clipping, and font
// changes.
#include "gx/glyphtext/glyphtext.h"
#include "gx/glyphtext/glyph_walk.h"

#include "gx/core/gx_core.h"
#include "gx/core/text_codec.h"
#include "tests/gx/font_files.h"
#include "tests/gx/test_canvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class TextOutTest : public testing::Test {
protected:
    void SetUp() override
    {
        tiny = put_file(folder, "tiny.bdf", bdf_font(tiny_glyphs()));
        ASSERT_EQ(gx_set_font(tiny.c_str()), GX_OK);
        canvas = std::make_unique<RecordingCanvas>();
        RecordingCanvas::init(*canvas, 24, 10);
    }

    void TearDown() override
    {
        EXPECT_EQ(canvas->outside, 0) << "gx_set_pixel passed on a point outside the context";
        EXPECT_EQ(canvas->wrong_colour, 0) << "ink must be the foreground colour";
        gx_set_font(nullptr);
        FontCacheDeInit(&gx_fontcache);
    }

    // Draws text (copied, so literals may be used) into a fresh canvas of the
    // given size and returns its picture.
    std::string draw(const std::string &text, int x, int y, int width = 24, int height = 10)
    {
        RecordingCanvas::init(*canvas, width, height);
        std::string copy = text;
        gx_text_out(&canvas->dc, x, y, copy.data());
        return canvas->picture();
    }

    gxtest::TempDir folder;
    std::string tiny;
    std::unique_ptr<RecordingCanvas> canvas;
};

TEST_F(TextOutTest, DrawsGlyphsUpwardFromTheBaseline)
{
    // 'A' sits on the baseline (row 6), 'g' hangs two rows below it, 'C' is
    // moved 3 columns right of its pen position.
    EXPECT_EQ(draw("AgC", 1, 6), lines({
                                     "........................",
                                     "........................",
                                     "........................",
                                     "........................",
                                     ".####...................",
                                     ".#......#........##.....",
                                     ".....####.###.....#.....",
                                     "............#...........",
                                     "..........###...........",
                                     "........................",
                                 }));
}

TEST_F(TextOutTest, NineColumnGlyphUsesTheFirstBitOfItsSecondByte)
{
    EXPECT_EQ(draw("B", 1, 3, 12, 5), lines({
                                          "............",
                                          "............",
                                          ".#########..",
                                          ".........#..",
                                          "............",
                                      }));
}

TEST_F(TextOutTest, TenRowGlyphWithNoYOffsetEndsOnTheBaseline)
{
    draw("D", 0, 9, 2, 12);
    EXPECT_EQ(canvas->inked(0, 0, 1, 10), 10) << "rows y - 9 to y";
    EXPECT_EQ(canvas->inked(), 10);
}

TEST_F(TextOutTest, PenMovesByTheAdvanceAndSkipsMissingGlyphs)
{
    const std::string two = draw("AC", 0, 6);
    EXPECT_EQ(canvas->calls, 10 + 3);
    // 'Z' and the newline are not in the font: nothing is drawn for them and
    // the next glyph lands where theirs would have.
    EXPECT_EQ(draw("AZC", 0, 6), two);
    EXPECT_EQ(draw("A\nC", 0, 6), two);
    // The space has no pixels and moves the pen 3 columns.
    EXPECT_EQ(draw(" AC", 0, 6), draw("AC", 3, 6));
    EXPECT_NE(draw("AC", 3, 6), two);
}

TEST_F(TextOutTest, ConvertsUtf8AndDrawsTheReplacementGlyph)
{
    // U+AC00 then a byte that starts no character: U+FFFD, 5 columns on.
    EXPECT_EQ(draw("\xEA\xB0\x80\xFF", 0, 4, 9, 5), lines({
                                                        ".........",
                                                        "####.....",
                                                        "...#.###.",
                                                        "...#.#.#.",
                                                        "...#.###.",
                                                    }));
}

TEST_F(TextOutTest, EmptyStringDrawsNothing)
{
    draw("", 3, 6);
    EXPECT_EQ(canvas->calls, 0);
    gx_text_out(&canvas->dc, 3, 6, nullptr);
    gx_text_out(nullptr, 3, 6, tiny.data());
    EXPECT_EQ(canvas->calls, 0);
}

TEST_F(TextOutTest, StringLongerThan1024BytesIsCutInPlace)
{
    // The pen starts so far left that only glyph number 1024 lands on the
    // canvas, at column 0; a 1025th would land at column 9.
    const int first = -1023 * 9;
    std::string text(1025, 'A');
    RecordingCanvas::init(*canvas, 24, 10);
    gx_text_out(&canvas->dc, first, 6, text.data());
    EXPECT_EQ(text[1024], '\0') << "the caller's string is shortened";
    EXPECT_EQ(text[1023], 'A');
    EXPECT_EQ(canvas->inked(0, 0, 9, 10), 10);
    EXPECT_EQ(canvas->inked(), 10);

    std::string exact(1024, 'A');
    RecordingCanvas::init(*canvas, 24, 10);
    gx_text_out(&canvas->dc, first, 6, exact.data());
    EXPECT_EQ(exact, std::string(1024, 'A')) << "1024 bytes are left whole";
    EXPECT_EQ(canvas->inked(), 10);
}

// The walk that measures a text (gxtool sizes its picture with it) takes
// the same first 1024 bytes as the drawing, which cuts the string there: a
// character whose bytes straddle the cut is, in both, the replacement code
// for its first two bytes, never the whole character.
TEST_F(TextOutTest, MeasuringTakesTheSame1024BytesAsDrawing)
{
    // U+AC00 at bytes 1022 to 1024 (counting from 0).
    const std::string text = std::string(1022, 'A') + "\xEA\xB0\x80";
    const auto codes_of = [](const char *t) {
        std::vector<uint16_t> codes;
        for (const uint16_t *c = glyphtext::text_codes(t); *c != 0; ++c)
            codes.push_back(*c);
        return codes;
    };
    std::vector<uint16_t> expected(1022, 'A');
    expected.push_back(TEXT_CODEC_REPLACEMENT);
    EXPECT_EQ(codes_of(text.c_str()), expected);

    std::string drawn = text;
    gx_text_out(&canvas->dc, 0, 6, drawn.data());
    EXPECT_EQ(std::string(drawn.c_str()), text.substr(0, 1024)) << "cut in place at 1024";
    EXPECT_EQ(codes_of(drawn.c_str()), expected);
}

TEST_F(TextOutTest, PointsOutsideTheContextAreIgnored)
{
    EXPECT_EQ(draw("AB", -4, 1, 16, 2), lines({
                                            "...#.#########..",
                                            "####.........#..",
                                        }));
    draw("AgC", 1000, 6);
    EXPECT_EQ(canvas->calls, 0);
    draw("AgC", -1000, -1000);
    EXPECT_EQ(canvas->calls, 0);
}

TEST_F(TextOutTest, MissingFontFileDrawsNothing)
{
    gx_error_code = GX_OK;
    EXPECT_EQ(gx_set_font(folder.file("missing.bdf").c_str()), GX_ERR_FONT_OPEN);
    EXPECT_EQ(gx_error_code, GX_ERR_FONT_OPEN);
    EXPECT_EQ(gx_fontfile, nullptr);
    // The cache still holds the previous font; without a file it gives nothing.
    draw("AgC", 1, 6);
    EXPECT_EQ(canvas->calls, 0);

    EXPECT_EQ(gx_set_font(nullptr), GX_ERR_FONT_OPEN);
    gx_error_code = 99;
    EXPECT_EQ(gx_set_font(tiny.c_str()), GX_OK);
    EXPECT_EQ(gx_error_code, GX_OK);
    draw("A", 1, 6);
    EXPECT_EQ(canvas->calls, 10);
}

TEST_F(TextOutTest, ChangingFontsClosesThePreviousFileAndDropsItsGlyphs)
{
    const std::string square =
        put_file(folder, "square.bdf", bdf_font({{'A', 3, 2, 2, 0, 0, {"C0", "C0"}}}));
    const std::string gzipped = put_gzip_file(folder, "tiny.bdf.gz", bdf_font(tiny_glyphs()));
    const std::string tiny_a = draw("A", 0, 6);
    ASSERT_EQ(canvas->calls, 10);
    const int with_one_font = gxtest::open_descriptor_count();

    ASSERT_EQ(gx_set_font(square.c_str()), GX_OK);
    EXPECT_EQ(gxtest::open_descriptor_count(), with_one_font);
    draw("A", 0, 6);
    EXPECT_EQ(canvas->picture(0, 4, 3, 3), lines({"...", "##.", "##."}))
        << "the new font's 'A', not the one cached from the old font";
    EXPECT_EQ(canvas->calls, 4);

    ASSERT_EQ(gx_set_font(gzipped.c_str()), GX_OK);
    EXPECT_EQ(gxtest::open_descriptor_count(), with_one_font);
    EXPECT_EQ(draw("A", 0, 6), tiny_a);

    ASSERT_EQ(gx_set_font(folder.file("missing.bdf").c_str()), GX_ERR_FONT_OPEN);
    EXPECT_EQ(gxtest::open_descriptor_count(), with_one_font - 1) << "no font file left open";
}

TEST_F(TextOutTest, APageRendersEachDistinctGlyphOnce)
{
    std::string page;
    for (int line = 0; line < 40; ++line)
        page += "AgC BD";
    const unsigned long before = gx_fontcache.renders;
    draw(page, 0, 6);
    EXPECT_EQ(gx_fontcache.renders - before, 6u);
}

} // namespace
