// The reader built as a device build with less memory would build it: with
// GX_JPEG_MAX_DECODER_BYTES at a sixteenth of the default. libjpeg's need
// grows with the pixels (bytes a pixel: 9 for a progressive colour file
// without chroma subsampling, 7 with 4:2:2, 6 with 4:2:0, 3 for a baseline
// one), so this reader takes every kind of colour photo of a sixteenth of 50
// megapixels, as the default takes them at 50, and refuses, with 14, the
// photo whose need passes its limit while one of the same size that needs
// less still loads. Small enough to run under emulation too.
#include "gx/core/gx_core.h"
#include "gx/photofile/photofile.h"
#include "tests/gx/photofile/jpeg_tools.h"
#include "tests/gx/test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gxtest;
using namespace image_writers;

namespace {

// The sizes below are chosen for this limit (cmake: photofile_small_memory).
static_assert(GX_JPEG_MAX_DECODER_BYTES == 448L * 1024 * 1024 / 16,
              "built with a sixteenth of the default limit");

// 2048 x 1526 is a sixteenth of 50 megapixels; 2048 x 1640, at 9 bytes a
// pixel, needs 30.2 MB, more than the 29.4 MB of the limit.
constexpr int kWidth = 2048;
constexpr int kSixteenthOf50Mp = 1526;
constexpr int kBeyondAt9Bytes = 1640;

struct LimitCase {
    const char *what;
    int height;
    std::vector<std::string> cjpeg_options;
    int result; // GX_OK: loads
};

TEST(LoweredDecoderLimit, AdmitsAndRefusesByTheNeedOfThePhoto)
{
    const std::vector<std::string> progressive = {"-progressive"};
    const LimitCase cases[] = {
        {"progressive_444", kSixteenthOf50Mp, {"-progressive", "-sample", "1x1"}, GX_OK},
        {"progressive_422", kSixteenthOf50Mp, {"-progressive", "-sample", "2x1"}, GX_OK},
        {"progressive_420", kSixteenthOf50Mp, progressive, GX_OK},
        {"baseline_444", kSixteenthOf50Mp, {"-sample", "1x1"}, GX_OK},
        {"progressive_444_beyond",
         kBeyondAt9Bytes,
         {"-progressive", "-sample", "1x1"},
         GX_ERR_JPEG},
        {"progressive_422_same_size", kBeyondAt9Bytes, {"-progressive", "-sample", "2x1"}, GX_OK},
    };
    const SampleImage sixteenth = large_colour_image(kWidth, kSixteenthOf50Mp);
    const SampleImage beyond = large_colour_image(kWidth, kBeyondAt9Bytes);
    TempDir dir;
    for (const LimitCase &c : cases) {
        SCOPED_TRACE(c.what);
        const SampleImage &image = c.height == kSixteenthOf50Mp ? sixteenth : beyond;
        const std::string path = cjpeg(dir, c.what, image, c.cjpeg_options);
        gx_error_code = GX_OK;
        gx_dc *dc = gx_jpg_open(path.c_str());
        EXPECT_EQ(gx_error_code, c.result);
        if (c.result == GX_OK && dc != nullptr) {
            EXPECT_EQ(dc->width, kWidth);
            EXPECT_EQ(dc->height, c.height);
        }
        EXPECT_EQ(dc != nullptr, c.result == GX_OK);
        gx_jpg_close(dc);
    }
}

} // namespace
