// The image loader: the reader is chosen by a file's first bytes, never by
// its name; every failure comes back as the reader's error code, with no
// descriptor left open; each code has a text of its own.
#include "tools/image_loader/image_loader.h"

#include "gx/gx_dc.h"
#include "tests/gx/test_files.h"
#include "tools/image_writers/bmp_writer.h"
#include "tools/image_writers/jpeg_writer.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <set>
#include <string>
#include <sys/stat.h>

using gxtest::open_descriptor_count;
using image_writers::Bytes;

namespace {

// A 3 x 2 picture of each kind.
Bytes bmp_picture()
{
    // A 24-bit 3 x 2 BMP whose 2 rows are each bmp_stride(3, 24) bytes long, every byte 0x40.
    image_writers::BmpParts parts;
    parts.width = 3;
    parts.height = 2;
    parts.data = Bytes(2 * image_writers::bmp_stride(3, 24), 0x40);
    return image_writers::bmp_file(parts);
}

Bytes jpeg_picture()
{
    // A 3 x 2 RGB JPEG of the pattern image.
    return image_writers::jpeg_file(image_writers::pattern_image(3, 2, 3), JCS_RGB, {});
}

class ImageLoader : public ::testing::Test {
protected:
    // Each test gets its own temporary folder for the files it puts there.
    test_support::TempDir dir{"image-loader"};
};

// The names point at the wrong kind, or at none. Empty, one-byte and reversed contents go to the
// BMP reader: per these cases, only an 0xFF followed by 0xD8 chooses the JPEG reader.
TEST_F(ImageLoader, TheFirstBytesChooseTheReaderWhateverTheName)
{
    using image_loader::Format;
    const Bytes jpeg = jpeg_picture();
    const struct {
        const char *name;
        Bytes contents;
        Format reader;
    } cases[] = {
        {"photo.bmp", jpeg, Format::kJpeg},
        {"picture.jpg", bmp_picture(), Format::kBmp},
        {"no_name_hint", jpeg, Format::kJpeg},
        {"empty.jpg", {}, Format::kBmp},
        {"one_byte.jpg", {0xFF}, Format::kBmp},
        {"d8_first.jpg", {0xD8, 0xFF}, Format::kBmp},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Format format = image_loader::sniff(c.contents.data(), c.contents.size());
        EXPECT_EQ(image_loader::reader_for(format, image_loader::Readers::kDevice), c.reader);
        // The name says nothing of the reader; it does say a format.
        EXPECT_EQ(image_loader::format_named_by(c.name) == Format::kOther,
                  std::string(c.name) == "no_name_hint");
    }
    EXPECT_STREQ(image_loader::reader_name(Format::kBmp), "BMP");
    EXPECT_STREQ(image_loader::reader_name(Format::kJpeg), "JPEG");
    // Only the last part of the path counts, with the extension in any case; a name that is only
    // ".bmp" names no format.
    EXPECT_EQ(image_loader::format_named_by("dir.png/Photo.JPEG"), Format::kJpeg);
    EXPECT_EQ(image_loader::format_named_by("dir.png/.bmp"), Format::kOther);
}

TEST_F(ImageLoader, LoadsEachKindUnderAnyName)
{
    const struct {
        const char *name;
        Bytes contents;
    } cases[] = {{"bmp.jpg", bmp_picture()}, {"jpeg.bmp", jpeg_picture()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.put(c.name, c.contents);
        // The count taken before loading must match the one after closing, so a descriptor left
        // open by a load fails the check.
        const int descriptors = open_descriptor_count();
        gx_dc *dc = image_loader::load_image(path.c_str());
        ASSERT_NE(dc, nullptr) << image_loader::error_text(gx_error_code);
        EXPECT_EQ(dc->width, 3);
        EXPECT_EQ(dc->height, 2);
        image_loader::close_image(dc);
        EXPECT_EQ(open_descriptor_count(), descriptors);
    }
    // close_image must take a null picture and do nothing with it.
    image_loader::close_image(nullptr);
}

TEST_F(ImageLoader, FailuresComeBackAsTheReadersCode)
{
    Bytes cut_jpeg = jpeg_picture();
    // Cut to 20 bytes, the file still starts as a JPEG, so the JPEG reader takes it and fails
    // inside, giving GX_ERR_JPEG.
    cut_jpeg.resize(20);
    const struct {
        const char *name;
        Bytes contents;
        int code;
    } cases[] = {
        {"text.bmp", {'h', 'e', 'l', 'l', 'o'}, GX_ERR_NOT_BMP},
        {"empty", {}, GX_ERR_NOT_BMP},
        {"cut.jpg", cut_jpeg, GX_ERR_JPEG},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.put(c.name, c.contents);
        const int descriptors = open_descriptor_count();
        // Resetting the code first keeps one from an earlier case from passing this one.
        gx_error_code = GX_OK;
        EXPECT_EQ(image_loader::load_image(path.c_str()), nullptr);
        EXPECT_EQ(gx_error_code, c.code) << image_loader::error_text(gx_error_code);
        EXPECT_EQ(open_descriptor_count(), descriptors);
    }
    gx_error_code = GX_OK;
    // A file that cannot be opened fails with GX_ERR_FILE_OPEN before any bytes are read.
    EXPECT_EQ(image_loader::load_image(dir.file("missing").c_str()), nullptr);
    EXPECT_EQ(gx_error_code, GX_ERR_FILE_OPEN);
}

TEST(ImageLoaderErrorText, EachCodeHasATextOfItsOwn)
{
    // Each code must have its own text, none falling back to "unknown error", which a code outside
    // this set such as -12345 gets.
    const int codes[] = {GX_ERR_FILE_OPEN, GX_ERR_NOT_BMP,   GX_ERR_COMPRESSION, GX_ERR_PALETTE,
                         GX_ERR_DEPTH,     GX_ERR_FONT_OPEN, GX_ERR_NO_MEMORY,   GX_ERR_JPEG};
    std::set<std::string> texts;
    for (int code : codes) {
        const std::string text = image_loader::error_text(code);
        EXPECT_NE(text, "unknown error") << code;
        EXPECT_TRUE(texts.insert(text).second) << "shared text: " << text;
    }
    EXPECT_STREQ(image_loader::error_text(GX_ERR_NOT_BMP), "not a BMP file");
    EXPECT_STREQ(image_loader::error_text(-12345), "unknown error");
}

} // namespace
