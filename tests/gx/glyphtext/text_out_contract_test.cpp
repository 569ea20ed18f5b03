// gx_set_font and gx_text_out against a scripted glyph cache: this program
// provides the glyph cache functions itself, so the glyph records, the calls
// and their order are exactly what each test sets up. It covers what a font
// file cannot express: negative advances, padding bits, empty and oversized
// boxes, and pens far outside the int range of the context.
#include "gx/glyphtext/glyphtext.h"

#include "gx/core/gx_core.h"
#include "tests/gx/font_files.h"
#include "tests/gx/test_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace script {
// This script state is global and shared by every test, so SetUp clears it.
std::vector<std::string> calls;
std::map<uint16_t, FontGlyph> glyphs;
std::vector<uint16_t> asked;
std::vector<FILE *> files;
// Any cache call given a record other than gx_fontcache sets this flag, and it stays set.
bool other_cache = false; // a call came with another record than gx_fontcache
} // namespace script

extern "C" {

void FontCacheInit(FontCache *cache, int bits)
{
    script::other_cache |= cache != &gx_fontcache;
    script::calls.push_back("init " + std::to_string(bits));
}

void FontCacheDeInit(FontCache *cache)
{
    script::other_cache |= cache != &gx_fontcache;
    script::calls.push_back("deinit");
}

// Reports whether the file passed is the current non-null gx_fontfile, and always answers that the
// font changed.
int FontChanged(FILE *file, FontCache *cache)
{
    script::other_cache |= cache != &gx_fontcache;
    script::calls.push_back(file == gx_fontfile && file != nullptr ? "changed current"
                                                                   : "changed other");
    return 1;
}

// Records every code asked for and its file, in order. Codes missing from the script return 0 and
// leave glyph untouched.
int ReadFontOfCode(FontCache *cache, FILE *file, uint16_t code, FontGlyph *glyph)
{
    script::other_cache |= cache != &gx_fontcache;
    script::asked.push_back(code);
    script::files.push_back(file);
    const auto found = script::glyphs.find(code);
    if (found == script::glyphs.end())
        return 0;
    *glyph = found->second;
    return 1;
}

} // extern "C"

namespace {

// Starts from an all-zero record and copies at most the record's bitmap size. advance, width and
// height are narrowed to int8_t, which is why the tests stay within -128 to 127.
FontGlyph make_glyph(int advance, int width, int height, int x_offset, int y_offset,
                     std::vector<uint8_t> bitmap)
{
    FontGlyph glyph;
    std::memset(&glyph, 0, sizeof glyph);
    std::memcpy(glyph.bitmap, bitmap.data(), std::min(bitmap.size(), sizeof glyph.bitmap));
    glyph.advance = static_cast<int8_t>(advance);
    glyph.width = static_cast<int8_t>(width);
    glyph.height = static_cast<int8_t>(height);
    glyph.x_offset = x_offset;
    glyph.y_offset = y_offset;
    return glyph;
}

class TextOutContractTest : public testing::Test {
protected:
    void SetUp() override
    {
        script::calls.clear();
        script::glyphs.clear();
        script::asked.clear();
        script::files.clear();
        script::other_cache = false;
        font = put_file(folder, "any.font", "the scripted cache does not read it");
        canvas = std::make_unique<RecordingCanvas>();
        RecordingCanvas::init(*canvas, 40, 12);
    }

    void TearDown() override
    {
        EXPECT_FALSE(script::other_cache) << "every cache call is given gx_fontcache";
        EXPECT_EQ(canvas->outside, 0);
        EXPECT_EQ(canvas->wrong_colour, 0);
        gx_set_font(nullptr);
    }

    // gx_text_out takes a writable string, so a copy is passed rather than the literal.
    void draw(const char *text, int x, int y)
    {
        std::string copy = text;
        gx_text_out(&canvas->dc, x, y, copy.data());
    }

    gxtest::TempDir folder;
    std::string font;
    std::unique_ptr<RecordingCanvas> canvas;
};

TEST_F(TextOutContractTest, SetFontMakesTheThreeCacheCallsInOrder)
{
    ASSERT_EQ(gx_set_font(font.c_str()), GX_OK);
    // gx_set_font calls init with 11, then deinit, then FontChanged with the new file, which by
    // then is the current one.
    EXPECT_EQ(script::calls, (std::vector<std::string>{"init 11", "deinit", "changed current"}));

    script::calls.clear();
    EXPECT_EQ(gx_set_font(folder.file("missing").c_str()), GX_ERR_FONT_OPEN);
    // A font file that fails to open leaves the cache entirely untouched.
    EXPECT_TRUE(script::calls.empty()) << "the cache is not touched when the file does not open";
}

TEST_F(TextOutContractTest, EveryCodeIsLookedUpWithTheCurrentFile)
{
    ASSERT_EQ(gx_set_font(font.c_str()), GX_OK);
    FILE *current = gx_fontfile;
    // Every byte and each decoded UTF-8 character is looked up, the newline included, which is why
    // the expected codes are 'a', '\n', 'b', 0xAC00.
    draw("a\nb\xEA\xB0\x80", 0, 5);
    EXPECT_EQ(script::asked, (std::vector<uint16_t>{'a', '\n', 'b', 0xAC00}));
    EXPECT_EQ(script::files, std::vector<FILE *>(4, current));

    gx_set_font(folder.file("missing").c_str());
    script::files.clear();
    draw("a", 0, 5);
    EXPECT_EQ(script::files, std::vector<FILE *>{nullptr}) << "no font: a null file is passed";
}

// Tracing the pen from 10: the first '<' inks 10 and moves the pen to 7, the second inks 7 and
// moves it to 4, then '-' with offset -1 inks 3 and 4.
TEST_F(TextOutContractTest, NegativeAdvanceMovesThePenLeft)
{
    script::glyphs['<'] = make_glyph(-3, 1, 1, 0, 0, {0x80});
    script::glyphs['-'] = make_glyph(2, 2, 1, -1, 0, {0xC0}); // one column left of the pen
    draw("<<-", 10, 5);
    EXPECT_EQ(canvas->picture(0, 5, 12, 1), "...##..#..#.\n");
}

// Boxes with zero or negative width or height draw nothing, yet each still moves the pen by 4. The
// '.' therefore lands at column 12.
TEST_F(TextOutContractTest, EmptyBoxesDrawNothingButAdvance)
{
    script::glyphs['w'] = make_glyph(4, 0, 5, 0, 0, {0xFF, 0xFF});
    script::glyphs['h'] = make_glyph(4, 3, -1, 0, 0, {0xFF, 0xFF});
    script::glyphs['n'] = make_glyph(4, -2, -2, 0, 0, {0xFF, 0xFF});
    script::glyphs['.'] = make_glyph(1, 1, 1, 0, 0, {0x80});
    draw("whn.", 0, 5);
    EXPECT_EQ(canvas->picture(0, 0, 14, 6), lines({
                                                "..............",
                                                "..............",
                                                "..............",
                                                "..............",
                                                "..............",
                                                "............#.",
                                            }));
}

// Row 0 is 0x80 0xFF and inks columns 0 and 8. Row 1's second byte starts with a 0 bit, so its 1
// bits all lie past column 8 and nothing is inked.
TEST_F(TextOutContractTest, BitsPastTheWidthAreNotDrawn)
{
    // Nine columns: two bytes a row, of the second only its first bit counts.
    script::glyphs['m'] = make_glyph(10, 9, 2, 0, 1, {0x80, 0xFF, 0x00, 0x7F});
    draw("m", 0, 3);
    EXPECT_EQ(canvas->picture(0, 0, 12, 4), lines({
                                                "............",
                                                "#.......#...",
                                                "............",
                                                "............",
                                            }));
}

// At 127 columns a row takes 16 bytes, so 1024 bytes hold 64 rows, and only those rows, 127 pixels
// each, are inked.
TEST_F(TextOutContractTest, GlyphLargerThanTheRecordIsNotReadPastIt)
{
    // 127 x 127 would need 2032 bytes; only rows 0 to 63 are in the record.
    RecordingCanvas::init(*canvas, 160, 160);
    script::glyphs['#'] = make_glyph(0, 127, 127, 0, 0, std::vector<uint8_t>(1024, 0xFF));
    draw("#", 0, 140);
    // Row r lands on 140 - (126 - r): rows 0..63 on 14..77.
    EXPECT_EQ(canvas->inked(0, 14, 160, 64), 127 * 64);
    EXPECT_EQ(canvas->inked(), 127 * 64);
}

// Four advances of 127 from INT_MAX - 200 would pass INT_MAX, and INT32_MAX and INT32_MIN offsets
// are added to extreme pens. No pixel call may result.
TEST_F(TextOutContractTest, PensFarOutsideTheContextDoNotOverflow)
{
    script::glyphs['>'] = make_glyph(127, 8, 1, 0, 0, {0xFF});
    script::glyphs['<'] = make_glyph(-128, 8, 1, 0, 0, {0xFF});
    script::glyphs['x'] = make_glyph(1, 8, 1, INT32_MAX, INT32_MIN, {0xFF});
    draw(">>>>", INT_MAX - 200, 5);
    draw("<<<<", INT_MIN + 200, 5);
    draw("x", INT_MAX, INT_MAX);
    draw("x", 0, INT_MIN);
    EXPECT_EQ(canvas->calls, 0);
}

} // namespace
