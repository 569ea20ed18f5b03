// The reader against libjpeg's own decoder: for JPEG files made by cjpeg,
// every pixel that gx_jpg_open's context reports through get_pixel equals
// what `djpeg -colors 128` (colour) or `djpeg -grayscale` (gray) writes.
// Equality is exact: it holds only when the reader asks libjpeg for the same
// quantisation, dithering and scaling as djpeg's defaults, and when rows,
// columns and palette entries all land where the context reads them.
#include "gx/core/gx_core.h"
#include "gx/photofile/photofile.h"
#include "tests/gx/test_files.h"
#include "tests/gx/photofile/jpeg_tools.h"
#include "tests/gx/photofile/same_pixels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gxtest;
using namespace image_writers;

namespace {

const std::vector<std::string> kColourReference = {"-colors", "128"};
const std::vector<std::string> kGrayReference = {"-grayscale"};

int expected_stride(int width)
{
    return (width + 3) / 4 * 4;
}

struct ReferenceCase {
    const char *name;
    int width, height;
    bool gray;
    std::vector<std::string> cjpeg_options;
};

void PrintTo(const ReferenceCase &c, std::ostream *os)
{
    *os << c.name;
}

class MatchesDjpeg : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(MatchesDjpeg, EveryPixel)
{
    const ReferenceCase &c = GetParam();
    TempDir dir;
    const std::string path =
        cjpeg(dir, c.name, pattern_image(c.width, c.height, c.gray ? 1 : 3), c.cjpeg_options);
    const DjpegResult reference = djpeg(path, c.gray ? kGrayReference : kColourReference);
    ASSERT_EQ(reference.status, 0);

    gx_dc *dc = gx_jpg_open(path.c_str());
    ASSERT_NE(dc, nullptr) << "error " << gx_error_code;
    EXPECT_EQ(dc->kind, GX_KIND_JPEG);
    EXPECT_EQ(dc->bpp, 8);
    EXPECT_EQ(dc->stride, expected_stride(c.width));
    EXPECT_EQ(dc->file_header.compression, 0u);
    expect_same_pixels(dc, reference.image);
    gx_jpg_close(dc);
}

INSTANTIATE_TEST_SUITE_P(
    CjpegFiles, MatchesDjpeg,
    ::testing::Values(
        ReferenceCase{"colour_baseline_37x23", 37, 23, false, {}},
        ReferenceCase{"colour_progressive_37x23", 37, 23, false, {"-progressive"}},
        ReferenceCase{"colour_stored_as_rgb_37x23", 37, 23, false, {"-rgb"}},
        ReferenceCase{"colour_no_subsampling_45x31", 45, 31, false, {"-sample", "1x1"}},
        ReferenceCase{"colour_low_quality_160x120", 160, 120, false, {"-quality", "40"}},
        ReferenceCase{"colour_one_row_37x1", 37, 1, false, {}},
        ReferenceCase{"colour_one_pixel", 1, 1, false, {}},
        ReferenceCase{"gray_baseline_37x23", 37, 23, true, {}},
        ReferenceCase{"gray_progressive_37x23", 37, 23, true, {"-progressive"}},
        ReferenceCase{"gray_one_row_37x1", 37, 1, true, {}}),
    [](const ::testing::TestParamInfo<ReferenceCase> &info) { return info.param.name; });

// Palette entries are blue, green, red, 0.
Rgb palette_entry(const gx_dc *dc, int i)
{
    const uint8_t *entry = dc->palette + 4 * i;
    EXPECT_EQ(entry[3], 0) << "reserved byte of entry " << i;
    return {entry[2], entry[1], entry[0]};
}

TEST(JpegPalette, ColourPaletteIsTheQuantisersOwnColourMap)
{
    TempDir dir;
    const struct {
        const char *name;
        SampleImage image;
    } cases[] = {
        {"many_colours", pattern_image(37, 23, 3)},
        {"five_colours",
         flat_blocks(16, 16,
                     {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {240, 240, 240}, {10, 10, 10}})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = cjpeg(dir, c.name, c.image);
        const std::vector<Rgb> map = quantiser_colour_map(path);
        ASSERT_LE(map.size(), 128u);
        gx_dc *dc = gx_jpg_open(path.c_str());
        ASSERT_NE(dc, nullptr) << "error " << gx_error_code;
        ASSERT_EQ(dc->palette_count, static_cast<int32_t>(map.size()));
        for (int i = 0; i < dc->palette_count; ++i)
            EXPECT_EQ(palette_entry(dc, i), map[i]) << "entry " << i;
        gx_jpg_close(dc);
    }
    // A picture of a few flat colours shows that the count is the number of
    // colours the quantiser chose, not the number asked for.
    EXPECT_LT(quantiser_colour_map(dir.file("five_colours.jpg")).size(), 128u);
}

// The gray ramp, and the pixel buffer itself: each byte is the gray level
// djpeg decodes, the first scanline in the last buffer row, and the row
// padding after the last pixel left as the new context had it (zero).
class GrayLayout : public ::testing::TestWithParam<int> {};

TEST_P(GrayLayout, BytesAreGrayLevelsInBottomUpRows)
{
    const int width = 37, height = GetParam();
    TempDir dir;
    const std::string path = cjpeg(dir, "gray", pattern_image(width, height, 1));
    const DjpegResult reference = djpeg(path, kGrayReference);
    ASSERT_EQ(reference.status, 0);

    gx_dc *dc = gx_jpg_open(path.c_str());
    ASSERT_NE(dc, nullptr) << "error " << gx_error_code;
    ASSERT_EQ(dc->palette_count, 256);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(palette_entry(dc, i), (Rgb{uint8_t(i), uint8_t(i), uint8_t(i)})) << i;

    for (int y = 0; y < height; ++y) {
        const uint8_t *row = dc->pixels + static_cast<size_t>(height - 1 - y) * dc->stride;
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(row[x], reference.image.at(x, y, 0)) << "pixel " << x << "," << y;
        for (int pad = width; pad < dc->stride; ++pad)
            ASSERT_EQ(row[pad], 0) << "padding byte " << pad << " of image row " << y;
    }
    gx_jpg_close(dc);
}

INSTANTIATE_TEST_SUITE_P(Heights, GrayLayout, ::testing::Values(23, 1));

} // namespace
