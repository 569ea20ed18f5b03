// Ordinary camera photos load: libjpeg's working memory limit
// (GX_JPEG_MAX_DECODER_BYTES) admits colour photos of up to 50 megapixels,
// baseline or progressive. A generated 24-megapixel photo is loaded for
// real, natively; under emulation that decode would take minutes, and the
// same arithmetic is shown at a sixteenth of the size by
// photo_memory_limit_test, whose reader is built with a sixteenth of the
// limit.
#include "generated/target_emulator.h"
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

static_assert(GX_JPEG_MAX_DECODER_BYTES >= 9L * 50 * 1000 * 1000,
              "the default must hold a 50-megapixel progressive colour photo without "
              "chroma subsampling, 9 bytes a pixel");

struct Photo {
    const char *what;
    std::vector<std::string> cjpeg_options;
};

TEST(CameraPhoto, Of24MegapixelsLoads)
{
    if (kTargetEmulatorArgs > 0)
        GTEST_SKIP() << "a 24-megapixel decode takes minutes under emulation; "
                        "photo_memory_limit_test covers the limit at a sixteenth of the size";
    const Photo photos[] = {
        {"progressive", {"-progressive"}}, // 4:2:0, 6 bytes a pixel
        {"baseline", {}},                  // 3 bytes a pixel
    };
    TempDir dir;
    const SampleImage image = large_colour_image(6000, 4000);
    for (const Photo &photo : photos) {
        SCOPED_TRACE(photo.what);
        const std::string path = cjpeg(dir, photo.what, image, photo.cjpeg_options);
        gx_error_code = GX_OK;
        gx_dc *dc = gx_jpg_open(path.c_str());
        ASSERT_NE(dc, nullptr) << "gx_error_code " << gx_error_code;
        EXPECT_EQ(dc->width, 6000);
        EXPECT_EQ(dc->height, 4000);
        EXPECT_EQ(dc->kind, GX_KIND_JPEG);
        EXPECT_GT(dc->palette_count, 1);
        EXPECT_LE(dc->palette_count, 128);
        gx_jpg_close(dc);
    }
}

} // namespace
