// gxtool topng: BMP, JPEG and PNG files as 8-bit RGB PNG files, the top
// row first, narrow channels at full range.
#include "tests/gx/photofile/jpeg_tools.h"
#include "tests/tools/gxtool/gxtool_run.h"
#include "tools/image_writers/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

using namespace gxtest;
using namespace image_writers;

namespace {

TEST_F(Gxtool, TopngWritesEightBitRgbTopRowFirst)
{
    const struct {
        const char *name;
        Bytes bmp;
        Bytes rgb;
    } cases[] = {
        {"rgb", rgb_fixture(), {10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"rle", rle_fixture(), {0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string png = file(std::string(c.name) + ".png");
        const std::string bmp = fixture(std::string(c.name) + ".bmp", c.bmp);
        const ProgramRun r = run_gxtool({"topng", bmp, png});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        const PngContents contents = read_png(png);
        EXPECT_EQ(contents.width, 3u);
        EXPECT_EQ(contents.height, 2u);
        EXPECT_EQ(contents.bit_depth, 8);
        EXPECT_EQ(contents.colour_type, PNG_COLOR_TYPE_RGB);
        EXPECT_EQ(contents.rgb, c.rgb);
    }
}

// The PNG holds what libjpeg's own decoder makes of the file, quantised to
// 128 colours for a colour file, gray levels for a gray one.
TEST_F(Gxtool, TopngOfJpegMatchesDjpeg)
{
    TempDir dir;
    const struct {
        const char *name;
        int channels;
        std::vector<std::string> reference;
    } cases[] = {{"colour", 3, {"-colors", "128"}}, {"gray", 1, {"-grayscale"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string jpeg = cjpeg(dir, c.name, pattern_image(37, 23, c.channels));
        const std::string png = file(std::string(c.name) + ".png");
        const ProgramRun r = run_gxtool({"topng", jpeg, png});
        EXPECT_EQ(r.status, 0) << r.err;
        const DjpegResult reference = djpeg(jpeg, c.reference);
        ASSERT_EQ(reference.status, 0);
        Bytes expected;
        for (int y = 0; y < reference.image.height; ++y)
            for (int x = 0; x < reference.image.width; ++x) {
                const Rgb p = reference.image.colour_at(x, y);
                expected.insert(expected.end(), {p.red, p.green, p.blue});
            }
        const PngContents contents = read_png(png);
        EXPECT_EQ(contents.width, 37u);
        EXPECT_EQ(contents.height, 23u);
        EXPECT_TRUE(contents.rgb == expected) << "the PNG differs from djpeg's picture";
    }
}

// A PNG file is read through the graphics core's PNG reader: palettes and
// gray widened to colour, whatever its depth.
TEST_F(Gxtool, TopngReadsPngFiles)
{
    PngPicture gray; // 2-bit gray: 0, 1, 2, 3 are 0, 85, 170, 255
    gray.width = 4, gray.height = 2, gray.colour_type = 0, gray.bit_depth = 2;
    gray.samples = [](uint32_t x, uint32_t y) {
        return PngSamples{static_cast<uint16_t>(y == 0 ? x : 3 - x)};
    };
    const std::string in = file("gray.png");
    write_png(in, gray);
    const std::string out = file("out.png");
    const ProgramRun r = run_gxtool({"topng", in, out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const PngContents contents = read_png(out);
    EXPECT_EQ(contents.width, 4u);
    EXPECT_EQ(contents.height, 2u);
    EXPECT_EQ(contents.colour_type, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(contents.rgb, (Bytes{0,   0,   0,   85,  85,  85,  170, 170, 170, 255, 255, 255,
                                   255, 255, 255, 170, 170, 170, 85,  85,  85,  0,   0,   0}));
}

// The channels of 16-bit files have their bits repeated downwards: white
// is 255, not 248 or 240 (context_rows_test holds every layout against an
// independent conversion).
TEST_F(Gxtool, TopngWidensNarrowChannelsToFullRange)
{
    const struct {
        const char *name;
        Bytes masks;
        Bytes rgb; // of the pixels FFFF and 0000
    } cases[] = {
        {"RGB565", masks_of(0xF800, 0x07E0, 0x001F), {255, 255, 255, 0, 0, 0}},
        {"ARGB4444", masks_of(0x0F00, 0x00F0, 0x000F), {255, 255, 255, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BmpParts s;
        s.width = 2, s.height = 1, s.bit_count = 16, s.compression = GX_BI_BITFIELDS;
        s.palette = c.masks;
        s.data = {0xFF, 0xFF, 0x00, 0x00};
        const std::string out = file(std::string(c.name) + ".png");
        const ProgramRun r = run_gxtool({"topng", fixture("in.bmp", bmp_file(s)), out});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read_png(out).rgb, c.rgb);
    }
}

// A damaged picture is still written as the reader shows it, with one
// warning line naming the file and status 1; nothing of libjpeg's is
// printed bare. An input read through a copy (standard input here) is
// named as given.
TEST_F(Gxtool, TopngWritesDamagedPicturesWithAWarning)
{
    TempDir dir;
    BmpParts whole; // 16 x 16, 24-bit, every pixel white
    whole.width = 16, whole.height = 16;
    whole.data.assign(16 * 16 * 3, 0xFF);
    Bytes cut_bmp = bmp_file(whole); // 54 + 768 bytes; the bottom row stays
    cut_bmp.resize(cut_bmp.size() / 8);
    const std::string bmp = fixture("cut.bmp", cut_bmp);
    Bytes jpeg = read_file(cjpeg(dir, "photo", pattern_image(48, 96, 3)));
    const Bytes whole_jpeg = jpeg;
    jpeg.resize(jpeg.size() / 3);
    const std::string cut_jpeg = fixture("cut.jpg", jpeg);
    Bytes stray_jpeg = whole_jpeg;
    stray_jpeg.insert(stray_jpeg.begin() +
                          static_cast<std::ptrdiff_t>(marker_offset(stray_jpeg, 0xDA)),
                      {0x00, 0x00});
    const std::string stray = fixture("stray.jpg", stray_jpeg);
    RunOptions from_stdin;
    from_stdin.stdin_path = bmp;

    const struct {
        const char *what;
        std::string input, name;
        RunOptions options;
        std::string start; // of the one warning line
    } cases[] = {
        {"cut BMP", bmp, bmp, {}, "the file ends after 102 of the 822 bytes"},
        {"cut BMP on standard input", "-", "standard input", from_stdin,
         "the file ends after 102 of the 822 bytes"},
        {"cut JPEG", cut_jpeg, cut_jpeg, {}, "the file ends before its picture data does"},
        {"stray bytes", stray, stray, {}, "libjpeg warns \"Corrupt JPEG data: 2 extraneous bytes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = file("out.png");
        const ProgramRun r = run_gxtool({"topng", c.input, out}, c.options);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        const std::string prefix = "warning: " + c.name + ": " + c.start;
        EXPECT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_EQ(r.err.find("\nPremature"), std::string::npos);
        EXPECT_GT(read_png(out).width, 0u) << "no PNG written";
    }

    // The cut BMP holds its bottom rows (the first in the file): those stay
    // white, the rest is black, as the device shows it.
    ASSERT_EQ(run_gxtool({"topng", bmp, file("bmp.png")}).status, 1);
    const PngContents contents = read_png(file("bmp.png"));
    ASSERT_EQ(contents.height, 16u);
    const Bytes black_rows(15 * 16 * 3, 0), white_row(16 * 3, 0xFF);
    EXPECT_EQ(Bytes(contents.rgb.begin(), contents.rgb.end() - 48), black_rows);
    EXPECT_EQ(Bytes(contents.rgb.end() - 48, contents.rgb.end()), white_row);
}

} // namespace
