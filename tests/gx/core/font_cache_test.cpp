// The glyph cache on fonts written by the tests: the glyph records it
// delivers, cropping of glyphs too large for the record, compressed and
// non-Unicode fonts, files that are not fonts, and the cache of recent glyphs.
#include "gx/core/font_cache.h"

#include "tests/gx/font_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// An open font file loaded into a cache of its own.
class LoadedFont {
public:
    LoadedFont(const std::string &path, int bits = 11) : file_(std::fopen(path.c_str(), "r"))
    {
        EXPECT_NE(file_, nullptr) << path;
        FontCacheInit(&cache, bits);
        loaded = FontChanged(file_, &cache);
    }
    ~LoadedFont()
    {
        FontCacheDeInit(&cache);
        if (file_ != nullptr)
            std::fclose(file_);
    }
    LoadedFont(const LoadedFont &) = delete;
    LoadedFont &operator=(const LoadedFont &) = delete;

    int read(uint16_t code, FontGlyph &glyph)
    {
        return ReadFontOfCode(&cache, file_, code, &glyph);
    }

    FontCache cache = {};
    int loaded = 0;

private:
    FILE *file_;
};

struct GlyphCase {
    uint16_t code;
    int advance, width, height, x_offset, y_offset;
    std::vector<uint8_t> bitmap; // the first bytes of the record's bitmap
};

void expect_glyph(const FontGlyph &glyph, const GlyphCase &want)
{
    SCOPED_TRACE(testing::Message() << "code " << want.code);
    EXPECT_EQ(glyph.advance, want.advance);
    EXPECT_EQ(glyph.width, want.width);
    EXPECT_EQ(glyph.height, want.height);
    EXPECT_EQ(glyph.x_offset, want.x_offset);
    EXPECT_EQ(glyph.y_offset, want.y_offset);
    for (size_t i = 0; i < FONT_GLYPH_BITMAP_BYTES; ++i) {
        const uint8_t expected = i < want.bitmap.size() ? want.bitmap[i] : 0;
        ASSERT_EQ(glyph.bitmap[i], expected) << "bitmap byte " << i;
    }
}

const GlyphCase kTinyGlyphs[] = {
    {'A', 9, 8, 3, 0, 0, {0xF0, 0x81, 0x0F}},
    {'B', 10, 9, 2, 0, 0, {0xFF, 0x80, 0x00, 0x80}}, // padding bits cleared
    {'C', 6, 2, 2, 3, 0, {0xC0, 0x40}},
    {'D', 2, 1, 10, 0, 0, std::vector<uint8_t>(10, 0x80)},
    {'g', 4, 3, 3, 0, -2, {0xE0, 0x20, 0xE0}},
    {' ', 3, 0, 0, 0, 0, {}},
    {0xAC00, 5, 4, 4, 0, 0, {0xF0, 0x10, 0x10, 0x10}},
};

class FontCacheTest : public testing::Test {
protected:
    gxtest::TempDir folder;
};

TEST_F(FontCacheTest, DeliversTheGlyphsOfABdfFont)
{
    LoadedFont font(put_file(folder, "tiny.bdf", bdf_font(tiny_glyphs())));
    ASSERT_EQ(font.loaded, 1);
    for (const GlyphCase &want : kTinyGlyphs) {
        FontGlyph glyph;
        std::memset(&glyph, 0xA5, sizeof glyph); // every byte must be written
        ASSERT_EQ(font.read(want.code, glyph), 1) << "code " << want.code;
        expect_glyph(glyph, want);
    }
    FontGlyph glyph;
    EXPECT_EQ(font.read('Z', glyph), 0) << "a code the font lacks";
    EXPECT_EQ(font.read(0, glyph), 0);
}

TEST_F(FontCacheTest, ReadsGzipCompressedFontsAlike)
{
    LoadedFont font(put_gzip_file(folder, "tiny.bdf.gz", bdf_font(tiny_glyphs())));
    ASSERT_EQ(font.loaded, 1);
    for (const GlyphCase &want : kTinyGlyphs) {
        FontGlyph glyph;
        ASSERT_EQ(font.read(want.code, glyph), 1);
        expect_glyph(glyph, want);
    }
}

TEST_F(FontCacheTest, CropsGlyphsTooLargeForTheRecord)
{
    const std::vector<BdfGlyph> large = {
        {'W', 140, 130, 2, 1, 0, solid_rows(130, 2)},    // too wide; advance beyond 127
        {'T', 2, 1, 200, 0, -5, solid_rows(1, 200)},     // too tall
        {'X', 127, 127, 70, -1, 3, solid_rows(127, 70)}, // 70 rows of 16 bytes: too many bytes
    };
    LoadedFont font(put_file(folder, "large.bdf", bdf_font(large)));
    ASSERT_EQ(font.loaded, 1);

    std::vector<uint8_t> wide;
    for (int r = 0; r < 2; ++r) {
        wide.insert(wide.end(), 15, 0xFF);
        wide.push_back(0xFE); // 127 columns: the last bit of the row is padding
    }
    std::vector<uint8_t> tall(127, 0x80);
    std::vector<uint8_t> bulky;
    for (int r = 0; r < 64; ++r) {
        bulky.insert(bulky.end(), 15, 0xFF);
        bulky.push_back(0xFE);
    }
    // The top-left part is kept; y_offset tells where the last kept row lies.
    const GlyphCase expected[] = {
        {'W', 127, 127, 2, 1, 0, wide},
        {'T', 2, 1, 127, 0, -5 + 200 - 127, tall},
        {'X', 127, 127, 64, -1, 3 + 70 - 64, bulky},
    };
    for (const GlyphCase &want : expected) {
        FontGlyph glyph;
        ASSERT_EQ(font.read(want.code, glyph), 1);
        expect_glyph(glyph, want);
    }
}

TEST_F(FontCacheTest, FontWithoutUnicodeMapUsesItsOwnCodes)
{
    const std::vector<BdfGlyph> glyphs = {{200, 5, 2, 1, 0, 0, {"C0"}}};
    LoadedFont font(put_file(folder, "own.bdf", bdf_font(glyphs, "TESTCODES", "0")));
    ASSERT_EQ(font.loaded, 1);
    FontGlyph glyph;
    ASSERT_EQ(font.read(200, glyph), 1);
    expect_glyph(glyph, {200, 5, 2, 1, 0, 0, {0xC0}});
}

// A glyph of a gray bitmap font whose rows the file leaves out: FreeType
// delivers its sizes without pixel data, and the cache delivers a blank box
// of those sizes instead of converting pixels that are not there.
TEST_F(FontCacheTest, GlyphWithoutItsRowsIsABlankBox)
{
    std::string text = bdf_font({{'A', 4, 3, 2, 0, 0, {}}, {'B', 3, 2, 1, 0, 0, {"FF80"}}});
    const auto replace = [&text](const std::string &from, const std::string &to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace("SIZE 10 75 75\n", "SIZE 10 75 75 8\n"); // 8 bits a pixel
    replace("BITMAP\nENDCHAR\n", "ENDCHAR\n");       // 'A' without its rows
    LoadedFont font(put_file(folder, "gray.bdf", text));
    ASSERT_EQ(font.loaded, 1);
    FontGlyph glyph;
    ASSERT_EQ(font.read('A', glyph), 1);
    expect_glyph(glyph, {'A', 4, 3, 2, 0, 0, {}});
    ASSERT_EQ(font.read('B', glyph), 1);
    expect_glyph(glyph, {'B', 3, 2, 1, 0, 0, {0xC0}}); // both pixels at least half covered
}

// A bitmap font gets every glyph's bitmap, as large as its box says, when
// FreeType opens it: 10,000 empty 700 x 700 glyphs (a gzip file of tens of
// KB) would take 609 MB. FreeType's memory is held to its budget and the
// font is refused; the same glyphs at a sensible size load.
TEST_F(FontCacheTest, FontThatWouldTakeMoreMemoryThanTheBudgetIsRefused)
{
    const auto font_of = [](int side) {
        std::vector<BdfGlyph> glyphs;
        for (unsigned i = 0; i < 10000; ++i)
            glyphs.push_back({0x4E00 + i, side, side, side, 0, 0, {}});
        return bdf_font(glyphs);
    };
    LoadedFont huge(put_gzip_file(folder, "huge.bdf.gz", font_of(700)));
    EXPECT_EQ(huge.loaded, 0);
    EXPECT_EQ(huge.cache.font, nullptr);
    LoadedFont sensible(put_gzip_file(folder, "sensible.bdf.gz", font_of(16)));
    EXPECT_EQ(sensible.loaded, 1);
    FontGlyph glyph;
    EXPECT_EQ(sensible.read(0x4E00 + 9999, glyph), 1);
}

TEST_F(FontCacheTest, DeliversNothingWithoutAFont)
{
    const std::string tiny = put_file(folder, "tiny.bdf", bdf_font(tiny_glyphs()));
    const std::vector<uint8_t> packed =
        gxtest::read_file(put_gzip_file(folder, "tiny.bdf.gz", bdf_font(tiny_glyphs())));
    const std::string gzip_cut =
        put_file(folder, "cut.gz", std::string(packed.begin(), packed.begin() + packed.size() / 2));
    const std::string files[] = {
        put_file(folder, "text.bdf", "this is not a font\n"),
        put_file(folder, "empty.bdf", ""),
        gzip_cut,
        put_file(folder, "header.bdf", bdf_font(tiny_glyphs()).substr(0, 200)),
    };
    for (const std::string &path : files) {
        LoadedFont font(path);
        EXPECT_EQ(font.loaded, 0) << path;
        FontGlyph glyph;
        EXPECT_EQ(font.read('A', glyph), 0) << path;
    }

    // A null file: FontChanged loads nothing, and ReadFontOfCode delivers
    // nothing even from a cache that holds a font.
    LoadedFont font(tiny);
    ASSERT_EQ(font.loaded, 1);
    FontGlyph glyph;
    EXPECT_EQ(ReadFontOfCode(&font.cache, nullptr, 'A', &glyph), 0);
    EXPECT_EQ(font.read('A', glyph), 1);
    FontCache empty = {};
    EXPECT_EQ(FontChanged(nullptr, &empty), 0);
    EXPECT_EQ(empty.font, nullptr);
}

TEST_F(FontCacheTest, RendersEachGlyphOnceWhileItIsKept)
{
    LoadedFont font(put_file(folder, "tiny.bdf", bdf_font(tiny_glyphs())));
    ASSERT_EQ(font.loaded, 1);
    FontGlyph glyph;
    for (int round = 0; round < 50; ++round)
        for (uint16_t code : {'A', 'B', 'C', 'A'})
            ASSERT_EQ(font.read(code, glyph), 1);
    EXPECT_EQ(font.cache.renders, 3u);
    EXPECT_EQ(font.cache.hits, 197u);
    expect_glyph(glyph, kTinyGlyphs[0]); // the last glyph read, 'A', from the cache
}

TEST_F(FontCacheTest, ForgetsTheLeastRecentlyUsedGlyph)
{
    // 2^1 = 2 glyphs kept.
    LoadedFont font(put_file(folder, "tiny.bdf", bdf_font(tiny_glyphs())), 1);
    ASSERT_EQ(font.loaded, 1);
    FontGlyph glyph;
    const struct {
        uint16_t code;
        unsigned long renders; // after reading it
    } steps[] = {
        {'A', 1}, {'B', 2}, {'A', 2}, {'C', 3} /* forgets B */, {'A', 3}, {'B', 4} /* forgets C */,
        {'C', 5}, {'B', 5}};
    for (const auto &step : steps) {
        ASSERT_EQ(font.read(step.code, glyph), 1);
        EXPECT_EQ(font.cache.renders, step.renders) << "after " << char(step.code);
    }
    expect_glyph(glyph, kTinyGlyphs[1]);

    // Sizes beyond the range are brought into it.
    FontCache cache = {};
    FontCacheInit(&cache, -4);
    EXPECT_EQ(cache.capacity_bits, 0);
    FontCacheInit(&cache, 40);
    EXPECT_EQ(cache.capacity_bits, 16);
    FontCacheDeInit(&cache);
}

TEST_F(FontCacheTest, FontChangedForgetsTheGlyphsOfThePreviousFont)
{
    const std::string first = put_file(folder, "first.bdf", bdf_font(tiny_glyphs()));
    const std::string second =
        put_file(folder, "second.bdf", bdf_font({{'A', 3, 2, 2, 0, 0, {"C0", "C0"}}}));
    LoadedFont font(first);
    FontGlyph glyph;
    ASSERT_EQ(font.read('A', glyph), 1);
    ASSERT_EQ(font.read('B', glyph), 1);

    std::FILE *file = std::fopen(second.c_str(), "r");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(FontChanged(file, &font.cache), 1);
    EXPECT_EQ(font.cache.renders, 0u);
    ASSERT_EQ(ReadFontOfCode(&font.cache, file, 'A', &glyph), 1);
    expect_glyph(glyph, {'A', 3, 2, 2, 0, 0, {0xC0, 0xC0}});
    EXPECT_EQ(ReadFontOfCode(&font.cache, file, 'B', &glyph), 0);
    std::fclose(file);
}

} // namespace
