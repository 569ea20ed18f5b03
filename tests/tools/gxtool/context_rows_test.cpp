// The row conversion behind topng reports exactly the colours of the
// context's get_pixel, on every depth, palette and channel layout.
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

// One BMP layout to read back. The mask bytes become the first bytes of the palette area, and
// palette_entries random 4-byte entries follow them.
struct DepthCase {
    const char *name;
    int16_t bit_count;
    uint32_t compression;
    // Random pixel data then also hits indices past the palette's end. For example, 4-bit with 5
    // entries leaves indices 5 to 15 without an entry.
    int palette_entries; // random colours; fewer than the depth can index
    Bytes masks;         // for bit fields
};

// Every pixel of dc through get_pixel equals the converted rows.
void expect_rows_match_get_pixel(gx_dc *dc)
{
    // Three bytes per pixel, red, green, blue. The width is widened to size_t before the multiply.
    Bytes row(3 * static_cast<size_t>(dc->width));
    for (int32_t y = 0; y < dc->height; ++y) {
        // Each row is converted separately, and then every pixel of it is checked against
        // get_pixel. Only get_pixel's first three bytes are compared, so alpha is ignored.
        context_row_rgb(dc, y, row.data());
        for (int32_t x = 0; x < dc->width; ++x) {
            uint8_t rgba[4];
            dc->get_pixel(dc, x, y, rgba);
            // Being inside a void helper, a failing ASSERT returns from this helper at the first
            // wrong pixel and reports its coordinates.
            ASSERT_TRUE(rgba[0] == row[3 * x] && rgba[1] == row[3 * x + 1] &&
                        rgba[2] == row[3 * x + 2])
                << "pixel " << x << ", " << y;
        }
    }
}

TEST(ContextRows, EveryDepthMatchesGetPixel)
{
    const DepthCase cases[] = {
        {"1-bit", 1, GX_BI_RGB, 2, {}},
        {"1-bit, one colour", 1, GX_BI_RGB, 1, {}},
        {"4-bit, part palette", 4, GX_BI_RGB, 5, {}},
        {"8-bit", 8, GX_BI_RGB, 256, {}},
        {"8-bit, part palette", 8, GX_BI_RGB, 100, {}},
        {"16-bit 5-5-5", 16, GX_BI_RGB, 0, {}},
        {"16-bit 5-6-5", 16, GX_BI_BITFIELDS, 0, masks_of(0xF800, 0x07E0, 0x001F)},
        {"16-bit 4-4-4", 16, GX_BI_BITFIELDS, 0, masks_of(0x0F00, 0x00F0, 0x000F)},
        {"24-bit", 24, GX_BI_RGB, 0, {}},
        {"32-bit", 32, GX_BI_RGB, 0, {}},
        {"32-bit 10-10-10", 32, GX_BI_BITFIELDS, 0,
         masks_of(0x3FF00000, 0x000FFC00, 0x000003FF)},
        {"32-bit, empty blue", 32, GX_BI_BITFIELDS, 0, masks_of(0xFF000000, 0x00FF0000, 0)},
    };
    // A fixed seed gives the same palettes and pixels on every run, so a failure can be repeated.
    std::mt19937 random(20);
    TempDir dir;
    for (const DepthCase &c : cases) {
        // These widths leave rows that end part way through a byte and need padding. For example,
        // 1-bit at width 13 is 13 bits, padded to a 4-byte row.
        for (int32_t width : {1, 7, 13, 33}) {
            SCOPED_TRACE(std::string(c.name) + ", width " + std::to_string(width));
            BmpParts parts;
            parts.width = width;
            parts.height = 3;
            parts.bit_count = c.bit_count;
            parts.compression = c.compression;
            parts.palette = c.masks;
            for (int i = 0; i < 4 * c.palette_entries; ++i)
                parts.palette.push_back(static_cast<uint8_t>(random()));
            // BMP rows are padded to a multiple of 4 bytes. For example, 24-bit at width 7 gives
            // (168 + 31) / 32 * 4 = 24 bytes: 21 of pixels and 3 of padding.
            const size_t stride = (static_cast<size_t>(width) * c.bit_count + 31) / 32 * 4;
            // The padding bytes are random too, so the conversion must ignore them.
            for (size_t i = 0; i < stride * 3; ++i)
                parts.data.push_back(static_cast<uint8_t>(random()));
            // Every case writes the same path, replacing the previous case's file.
            const std::string path = dir.file("image.bmp");
            write_file(path, bmp_file(parts));
            gx_dc *dc = gx_bmp_open(path.c_str());
            ASSERT_NE(dc, nullptr);
            expect_rows_match_get_pixel(dc);
            gx_bmp_close(dc);
        }
    }
}

// A context of another kind is read through its own get_pixel.
void diagonal_get_pixel(gx_dc *, int32_t x, int32_t y, uint8_t *out)
{
    // Each channel is a simple function of the position, so the expected row can be worked out by
    // hand.
    out[0] = static_cast<uint8_t>(x);
    out[1] = static_cast<uint8_t>(y);
    out[2] = static_cast<uint8_t>(x + y);
    out[3] = 255;
}

TEST(ContextRows, OtherKindsGoThroughGetPixel)
{
    // Value-initialised, so every field not set below is zero, and the colours can come only from
    // get_pixel.
    gx_dc dc{};
    dc.kind = 9;
    dc.width = 4;
    dc.height = 2;
    dc.bpp = 24;
    dc.get_pixel = diagonal_get_pixel;
    // 4 pixels of 3 bytes.
    Bytes row(12);
    context_row_rgb(&dc, 1, row.data());
    // Row y = 1: pixel x gives x, 1, x + 1. So x = 0 gives 0, 1, 1 and x = 3 gives 3, 1, 4.
    EXPECT_EQ(row, (Bytes{0, 1, 1, 1, 1, 2, 2, 1, 3, 3, 1, 4}));
}

} // namespace
