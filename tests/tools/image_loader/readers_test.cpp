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
using image_loader::Format;
using image_loader::Readers;

namespace {

// For each case: the format sniff names, then the reader chosen with the device's readers and with
// PNG added. Only a full PNG signature differs between the two; every other unknown, text or empty
// input goes to the BMP reader.
TEST(ImageLoader, FirstBytesNameTheFormat)
{
    TempDir dir;
    const std::string png = dir.file("p.png");
    // Only the PNG signature in this file's first bytes matters here.
    PngPicture one_pixel;
    one_pixel.samples = [](uint32_t, uint32_t) { return PngSamples{1, 2, 3}; };
    write_png(png, one_pixel);
    const struct {
        const char *what;
        Bytes bytes;
        Format format, device, with_png;
    } cases[] = {
        {"BMP", bmp_file(BmpParts{}), Format::kBmp, Format::kBmp, Format::kBmp},
        {"JPEG", {0xFF, 0xD8, 0xFF}, Format::kJpeg, Format::kJpeg, Format::kJpeg},
        {"PNG", read_file(png), Format::kPng, Format::kBmp, Format::kPng},
        {"PNG signature cut short", {0x89, 'P', 'N', 'G'}, Format::kOther, Format::kBmp,
         Format::kBmp},
        {"GIF", {'G', 'I', 'F', '8', '7', 'a'}, Format::kGif, Format::kBmp, Format::kBmp},
        {"TIFF", {'I', 'I', 42, 0}, Format::kTiff, Format::kBmp, Format::kBmp},
        {"WebP", {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'E', 'B', 'P'}, Format::kWebp, Format::kBmp,
         Format::kBmp},
        {"RIFF of another kind", {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'A', 'V', 'E'},
         Format::kOther, Format::kBmp, Format::kBmp},
        {"text", {'a', 'b', '\n'}, Format::kText, Format::kBmp, Format::kBmp},
        {"UTF-8 text cut in a character", {0xC3, 0xA9, 't', 0xC3}, Format::kText,
         Format::kBmp, Format::kBmp},
        {"empty", {}, Format::kEmpty, Format::kBmp, Format::kBmp},
    };
    // The three checks run on the same bytes, so sniff and reader_for are checked together for
    // each case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(image_loader::sniff(c.bytes.data(), c.bytes.size()), c.format);
        EXPECT_EQ(image_loader::reader_for(c.format, Readers::kDevice), c.device);
        EXPECT_EQ(image_loader::reader_for(c.format, Readers::kDeviceAndPng), c.with_png);
    }
}

// The pixel at (x, y) holds the samples x, y and 7, so reading (2, 1) checks both the place and
// the channel order.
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

    // Cleared first, so the code checked below comes from this load.
    gx_error_code = 0;
    // Without a Readers argument only the device's readers are used, so the PNG goes to the BMP
    // reader and is refused.
    EXPECT_EQ(image_loader::load_image(png.c_str()), nullptr);
    EXPECT_EQ(gx_error_code, GX_ERR_NOT_BMP); // as the device's BMP reader says

    // With PNG asked for, the same file loads as a 3 x 2 picture.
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
