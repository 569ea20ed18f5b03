// The row conversion behind every PNG the tools write: palette colours and
// 24-bit bytes exactly as the context's get_pixel reports them, and the
// channels of 16- and 32-bit pixels at full range, held against a
// conversion of the file's own bytes written here without dibfile.
#include "gx/dibfile/dibfile.h"
#include "tests/gx/test_files.h"
#include "tools/context_png/context_rows.h"
#include "tools/image_writers/bmp_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace gxtest;
using namespace image_writers;

namespace {

// Every pixel of dc through get_pixel equals the converted rows.
void expect_rows_match_get_pixel(gx_dc *dc)
{
    Bytes row(3 * static_cast<size_t>(dc->width));
    for (int32_t y = 0; y < dc->height; ++y) {
        context_row_rgb(dc, y, row.data());
        for (int32_t x = 0; x < dc->width; ++x) {
            uint8_t rgba[4];
            dc->get_pixel(dc, x, y, rgba);
            ASSERT_TRUE(rgba[0] == row[3 * x] && rgba[1] == row[3 * x + 1] &&
                        rgba[2] == row[3 * x + 2])
                << "pixel " << x << ", " << y;
        }
    }
}

// A file of random pixels (and palette_entries random colours) of the
// given form, three rows of width pixels.
BmpParts random_bmp(std::mt19937 &random, int16_t bit_count, uint32_t compression,
                    int palette_entries, const Bytes &masks, int32_t width)
{
    BmpParts parts;
    parts.width = width;
    parts.height = 3;
    parts.bit_count = bit_count;
    parts.compression = compression;
    parts.palette = masks;
    for (int i = 0; i < 4 * palette_entries; ++i)
        parts.palette.push_back(static_cast<uint8_t>(random()));
    for (size_t i = 0; i < bmp_stride(width, bit_count) * 3; ++i)
        parts.data.push_back(static_cast<uint8_t>(random()));
    return parts;
}

TEST(ContextRows, IndexedAnd24BitDepthsMatchGetPixel)
{
    const struct {
        const char *name;
        int16_t bit_count;
        int palette_entries; // random colours; may be fewer than the depth can index
    } cases[] = {
        {"1-bit", 1, 2},   {"1-bit, one colour", 1, 1},     {"4-bit, part palette", 4, 5},
        {"8-bit", 8, 256}, {"8-bit, part palette", 8, 100}, {"24-bit", 24, 0},
    };
    std::mt19937 random(20);
    TempDir dir;
    for (const auto &c : cases) {
        for (int32_t width : {1, 7, 13, 33}) {
            SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(width));
            const std::string path = dir.put(
                "image.bmp",
                bmp_file(random_bmp(random, c.bit_count, GX_BI_RGB, c.palette_entries, {}, width)));
            gx_dc *dc = gx_bmp_open(path.c_str());
            ASSERT_NE(dc, nullptr);
            expect_rows_match_get_pixel(dc);
            gx_bmp_close(dc);
        }
    }
}

// The independent conversion: the channel's bits read from the mask's
// highest set bit down, then repeated until 8 bits are filled (a wider
// channel gives its first 8 bits, an empty one 0).
uint8_t full_range(uint32_t pixel, uint32_t mask)
{
    std::string bits; // the channel's value as '0' and '1', the highest first
    for (int bit = 31; bit >= 0; --bit)
        if (mask >> bit & 1)
            bits += (pixel >> bit & 1) ? '1' : '0';
    if (bits.empty())
        return 0;
    unsigned out = 0;
    for (int i = 0; i < 8; ++i)
        out = out << 1 | (bits[i % bits.size()] == '1');
    if (bits.size() > 8)
        out = static_cast<unsigned>(std::stoul(bits.substr(0, 8), nullptr, 2));
    return static_cast<uint8_t>(out);
}

// The row of the file's pixel data for image row y (rows are stored bottom
// up) converted by full_range.
Bytes expected_row(const BmpParts &parts, uint32_t red, uint32_t green, uint32_t blue, int32_t y)
{
    const size_t stride = bmp_stride(parts.width, parts.bit_count);
    const uint8_t *row = parts.data.data() + stride * static_cast<size_t>(parts.height - 1 - y);
    Bytes out;
    for (int32_t x = 0; x < parts.width; ++x) {
        uint32_t pixel = 0;
        for (int b = parts.bit_count / 8 - 1; b >= 0; --b)
            pixel = pixel << 8 | row[x * parts.bit_count / 8 + b];
        out.insert(out.end(),
                   {full_range(pixel, red), full_range(pixel, green), full_range(pixel, blue)});
    }
    return out;
}

TEST(ContextRows, MaskedChannelsAreWidenedToFullRange)
{
    const struct {
        const char *name;
        int16_t bit_count;
        uint32_t compression;
        uint32_t red, green, blue;
    } cases[] = {
        {"16-bit 5-5-5 (no masks in the file)", 16, GX_BI_RGB, 0x7C00, 0x03E0, 0x001F},
        {"16-bit 5-6-5", 16, GX_BI_BITFIELDS, 0xF800, 0x07E0, 0x001F},
        {"16-bit 4-4-4", 16, GX_BI_BITFIELDS, 0x0F00, 0x00F0, 0x000F},
        {"16-bit 1-bit and 3-bit channels", 16, GX_BI_BITFIELDS, 0x8000, 0x7000, 0x0007},
        {"16-bit 2-7-7", 16, GX_BI_BITFIELDS, 0xC000, 0x3F80, 0x007F},
        {"16-bit 16-bit blue", 16, GX_BI_BITFIELDS, 0, 0, 0xFFFF},
        {"32-bit (no masks in the file)", 32, GX_BI_RGB, 0x00FF0000, 0x0000FF00, 0x000000FF},
        {"32-bit 10-10-10", 32, GX_BI_BITFIELDS, 0x3FF00000, 0x000FFC00, 0x000003FF},
        {"32-bit 5-6-5 low", 32, GX_BI_BITFIELDS, 0xF800, 0x07E0, 0x001F},
        {"32-bit empty blue", 32, GX_BI_BITFIELDS, 0xFF000000, 0x00FF0000, 0},
    };
    std::mt19937 random(29);
    TempDir dir;
    for (const auto &c : cases) {
        for (int32_t width : {1, 7, 33}) {
            SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(width));
            const Bytes masks =
                c.compression == GX_BI_BITFIELDS ? masks_of(c.red, c.green, c.blue) : Bytes{};
            const BmpParts parts = random_bmp(random, c.bit_count, c.compression, 0, masks, width);
            const std::string path = dir.put("image.bmp", bmp_file(parts));
            gx_dc *dc = gx_bmp_open(path.c_str());
            ASSERT_NE(dc, nullptr) << gx_error_code;
            Bytes row(3 * static_cast<size_t>(width));
            for (int32_t y = 0; y < parts.height; ++y) {
                context_row_rgb(dc, y, row.data());
                EXPECT_EQ(row, expected_row(parts, c.red, c.green, c.blue, y)) << "row " << y;
            }
            gx_bmp_close(dc);
        }
    }
}

// What people see: white is 255 at every depth, black 0, and a 5-bit half
// the repeated bits; get_pixel keeps its own rule (248 for white).
TEST(ContextRows, WhiteIsFullWhite)
{
    const struct {
        const char *name;
        Bytes masks;
        uint16_t pixel;
        Bytes rgb;
        uint8_t get_pixel_red;
    } cases[] = {
        {"RGB565 white", masks_of(0xF800, 0x07E0, 0x001F), 0xFFFF, {255, 255, 255}, 248},
        {"ARGB4444 white", masks_of(0x0F00, 0x00F0, 0x000F), 0xFFFF, {255, 255, 255}, 240},
        {"RGB555 black", masks_of(0x7C00, 0x03E0, 0x001F), 0x0000, {0, 0, 0}, 0},
        {"RGB555 red 0x10", masks_of(0x7C00, 0x03E0, 0x001F), 0x4000, {0x84, 0, 0}, 0x80},
    };
    TempDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BmpParts parts;
        parts.bit_count = 16;
        parts.compression = GX_BI_BITFIELDS;
        parts.palette = c.masks;
        parts.data = {static_cast<uint8_t>(c.pixel), static_cast<uint8_t>(c.pixel >> 8), 0, 0};
        const std::string path = dir.put("pixel.bmp", bmp_file(parts));
        gx_dc *dc = gx_bmp_open(path.c_str());
        ASSERT_NE(dc, nullptr);
        Bytes row(3);
        context_row_rgb(dc, 0, row.data());
        EXPECT_EQ(row, c.rgb);
        uint8_t rgba[4];
        dc->get_pixel(dc, 0, 0, rgba);
        EXPECT_EQ(rgba[0], c.get_pixel_red);
        gx_bmp_close(dc);
    }
}

// A context of another kind is read through its own get_pixel.
void diagonal_get_pixel(gx_dc *, int32_t x, int32_t y, uint8_t *out)
{
    out[0] = static_cast<uint8_t>(x);
    out[1] = static_cast<uint8_t>(y);
    out[2] = static_cast<uint8_t>(x + y);
    out[3] = 255;
}

TEST(ContextRows, OtherKindsGoThroughGetPixel)
{
    gx_dc dc{};
    dc.kind = 9;
    dc.width = 4;
    dc.height = 2;
    dc.bpp = 24;
    dc.get_pixel = diagonal_get_pixel;
    Bytes row(12);
    context_row_rgb(&dc, 1, row.data());
    EXPECT_EQ(row, (Bytes{0, 1, 1, 1, 1, 2, 2, 1, 3, 3, 1, 4}));
}

} // namespace
