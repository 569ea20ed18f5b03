// The image loader's choice of reader by first bytes: BMP and JPEG as on
// the device (a PNG goes to the BMP reader, which refuses it as the device
// would), PNG as well only when asked for.
#include "gx/gx_dc.h"
#include "tests/gx/test_files.h"
#include "tools/image_loader/image_loader.h"
#include "tools/image_writers/bmp_writer.h"
#include "tools/image_writers/png_writer.h"

#include <gtest/gtest.h>

#include <string>

using namespace gxtest;
using namespace image_writers;
using image_loader::FileFormat;
using image_loader::ImageKind;
using image_loader::Readers;

namespace {

TEST(ImageLoader, FirstBytesNameTheFormat)
{
    TempDir dir;
    const std::string png = dir.file("p.png");
    PngPicture one_pixel;
    one_pixel.samples = [](uint32_t, uint32_t) { return PngSamples{1, 2, 3}; };
    write_png(png, one_pixel);
    const struct {
        const char *what;
        std::string path;
        FileFormat format;
        ImageKind device, with_png;
    } cases[] = {
        {"BMP", dir.put("b.png", bmp_file(BmpParts{})), FileFormat::kBmp, ImageKind::kBmp,
         ImageKind::kBmp},
        {"JPEG", dir.put("j.bmp", {0xFF, 0xD8, 0xFF}), FileFormat::kJpeg, ImageKind::kJpeg,
         ImageKind::kJpeg},
        {"PNG", png, FileFormat::kPng, ImageKind::kBmp, ImageKind::kPng},
        {"PNG signature cut short", dir.put("cut.png", {0x89, 'P', 'N', 'G'}), FileFormat::kOther,
         ImageKind::kBmp, ImageKind::kBmp},
        {"empty", dir.put("empty", {}), FileFormat::kOther, ImageKind::kBmp, ImageKind::kBmp},
        {"missing", dir.file("missing"), FileFormat::kUnreadable, ImageKind::kBmp, ImageKind::kBmp},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(image_loader::file_format(c.path.c_str()), c.format);
        EXPECT_EQ(image_loader::image_kind(c.path.c_str()), c.device);
        EXPECT_EQ(image_loader::image_kind(c.path.c_str(), Readers::kDeviceAndPng), c.with_png);
    }
}

TEST(ImageLoader, PngIsReadOnlyWhenAskedFor)
{
    TempDir dir;
    const std::string png = dir.file("p.png");
    PngPicture picture;
    picture.width = 3, picture.height = 2;
    picture.samples = [](uint32_t x, uint32_t y) {
        return PngSamples{static_cast<uint16_t>(x), static_cast<uint16_t>(y), 7};
    };
    write_png(png, picture);

    gx_error_code = 0;
    EXPECT_EQ(image_loader::load_image(png.c_str()), nullptr);
    EXPECT_EQ(gx_error_code, GX_ERR_NOT_BMP); // as the device's BMP reader says

    gx_dc *dc = image_loader::load_image(png.c_str(), Readers::kDeviceAndPng);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->width, 3);
    EXPECT_EQ(dc->height, 2);
    uint8_t rgba[4];
    dc->get_pixel(dc, 2, 1, rgba);
    EXPECT_EQ(rgba[0], 2);
    EXPECT_EQ(rgba[1], 1);
    EXPECT_EQ(rgba[2], 7);
    image_loader::close_image(dc);
}

} // namespace
