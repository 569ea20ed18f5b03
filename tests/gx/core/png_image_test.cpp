// The host core's PNG images: every colour type and bit depth read into a
// 24-bit bitmap context, transparency composited over black, and every
// damaged file refused cleanly.
#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "tests/gx/pixel_checks.h"
#include "tests/gx/test_files.h"
#include "tests/gx/tile_sheets.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <functional>
#include <string>

using namespace gxtest;
using namespace image_writers;

namespace {

// A channel composited over black, as an 8-bit value.
uint8_t over_black(int value, int alpha)
{
    // Rounds value × alpha / 255 to the nearest integer, so 200 at alpha 128 gives 100.39, which
    // becomes 100, and 255 at alpha 128 gives 128.
    return static_cast<uint8_t>(std::lround(value * alpha / 255.0));
}

// Multiplying by 257 repeats the 8-bit value in both bytes, for example 201 becomes 0xC9C9. Taking
// the high byte and scaling by 255/65535 then both give 201 back.
uint16_t wide(int v)
{
    return static_cast<uint16_t>(v * 257);
} // 8-bit v as 16 bits

// One picture to write, paired with the 24-bit colour the reader must produce at each pixel.
struct ColourCase {
    const char *name;
    PngPicture picture;
    std::function<Rgb(uint32_t x, uint32_t y)> expected;
};

// Builds one 7 × 5 picture per colour type and bit depth. The sample values are kept small enough
// to fit 8 bits at every pixel, for example x·30 ≤ 180 and y·50 ≤ 200.
std::vector<ColourCase> colour_cases()
{
    // Fills only the fields every case shares. Cases that need a palette, transparency or
    // interlacing set those fields on the result afterwards.
    const auto base = [](int colour_type, int bit_depth,
                         std::function<PngSamples(uint32_t, uint32_t)> s) {
        PngPicture p;
        p.width = 7;
        p.height = 5;
        p.colour_type = colour_type;
        p.bit_depth = bit_depth;
        p.samples = std::move(s);
        return p;
    };
    const auto gray = [](int g) { return Rgb{uint8_t(g), uint8_t(g), uint8_t(g)}; };
    // Alpha per column: transparent, half, opaque.
    const auto alpha8 = [](uint32_t x) { return x % 3 == 0 ? 0 : x % 3 == 1 ? 128 : 255; };

    std::vector<ColourCase> cases;
    cases.push_back({"rgb8",
                     base(PNG_COLOR_TYPE_RGB, 8,
                          [](uint32_t x, uint32_t y) {
                              return PngSamples{uint16_t(x * 30), uint16_t(y * 50), 201};
                          }),
                     [](uint32_t x, uint32_t y) {
                         return Rgb{uint8_t(x * 30), uint8_t(y * 50), 201};
                     }});
    // Expects the same colours as rgb8, so the reader must reduce each widened 16-bit sample to
    // its 8-bit value.
    cases.push_back({"rgb16",
                     base(PNG_COLOR_TYPE_RGB, 16,
                          [](uint32_t x, uint32_t y) {
                              return PngSamples{wide(x * 30), wide(y * 50), wide(201)};
                          }),
                     [](uint32_t x, uint32_t y) {
                         return Rgb{uint8_t(x * 30), uint8_t(y * 50), 201};
                     }});
    // A 1-bit checkerboard, where the sample 1 must read as full white 255.
    cases.push_back({"gray1",
                     base(PNG_COLOR_TYPE_GRAY, 1,
                          [](uint32_t x, uint32_t y) { return PngSamples{uint16_t((x + y) % 2)}; }),
                     [=](uint32_t x, uint32_t y) { return gray((x + y) % 2 * 255); }});
    // 4-bit samples scale by 17 so that 15 reaches 255. At x = 6, y = 4 the sample is 34 % 16 = 2,
    // which reads 34.
    cases.push_back(
        {"gray4",
         base(PNG_COLOR_TYPE_GRAY, 4,
              [](uint32_t x, uint32_t y) { return PngSamples{uint16_t((x + 7 * y) % 16)}; }),
         [=](uint32_t x, uint32_t y) { return gray((x + 7 * y) % 16 * 17); }});
    // The largest sample is 6·36 + 4 = 220, so every value fits 8 bits.
    cases.push_back({"gray8",
                     base(PNG_COLOR_TYPE_GRAY, 8,
                          [](uint32_t x, uint32_t y) { return PngSamples{uint16_t(x * 36 + y)}; }),
                     [=](uint32_t x, uint32_t y) { return gray(x * 36 + y); }});
    cases.push_back({"gray16",
                     base(PNG_COLOR_TYPE_GRAY, 16,
                          [](uint32_t x, uint32_t y) { return PngSamples{wide(x * 36 + y)}; }),
                     [=](uint32_t x, uint32_t y) { return gray(x * 36 + y); }});

    // A 2-bit palette image whose indices 0 to 2 select three tile colours.
    ColourCase palette{
        "palette2",
        base(PNG_COLOR_TYPE_PALETTE, 2,
             [](uint32_t x, uint32_t y) { return PngSamples{uint16_t((x + y) % 3)}; }),
        [](uint32_t x, uint32_t y) { return tile_colour((x + y) % 3); }};
    palette.picture.palette = {tile_colour(0), tile_colour(1), tile_colour(2)};
    cases.push_back(palette);

    // The index x % 3 and alpha8(x) follow the same column pattern. Index 0 is fully transparent,
    // index 1 is half transparent and index 2 is opaque, so each column's expected colour is its
    // palette entry over black.
    ColourCase palette_alpha{
        "palette8_trns",
        base(PNG_COLOR_TYPE_PALETTE, 8,
             [](uint32_t x, uint32_t) { return PngSamples{uint16_t(x % 3)}; }),
        [=](uint32_t x, uint32_t) {
            const Rgb c = tile_colour(x % 3);
            const int a = alpha8(x);
            return Rgb{over_black(c.red, a), over_black(c.green, a), over_black(c.blue, a)};
        }};
    palette_alpha.picture.palette = {tile_colour(0), tile_colour(1), tile_colour(2)};
    palette_alpha.picture.palette_alpha = {0, 128}; // entry 2 has none: opaque
    cases.push_back(palette_alpha);

    // At x = 1, y = 0 the grey 200 at alpha 128 composites to 100 in all three channels.
    cases.push_back({"gray_alpha8",
                     base(PNG_COLOR_TYPE_GRAY_ALPHA, 8,
                          [=](uint32_t x, uint32_t y) {
                              return PngSamples{uint16_t(200 - y), uint16_t(alpha8(x))};
                          }),
                     [=](uint32_t x, uint32_t y) { return gray(over_black(200 - y, alpha8(x))); }});
    // At x = 1, y = 2 the result is (100, 40, 45): 200, 80 and 90 each scaled by 128/255 and
    // rounded.
    cases.push_back({"rgba8",
                     base(PNG_COLOR_TYPE_RGB_ALPHA, 8,
                          [=](uint32_t x, uint32_t y) {
                              return PngSamples{200, uint16_t(y * 40), 90, uint16_t(alpha8(x))};
                          }),
                     [=](uint32_t x, uint32_t y) {
                         const int a = alpha8(x);
                         return Rgb{over_black(200, a), over_black(y * 40, a), over_black(90, a)};
                     }});
    // 16-bit alpha: only the fully transparent and opaque columns, whose
    // result does not depend on where the 16 bits are rounded.
    cases.push_back(
        {"rgba16",
         base(PNG_COLOR_TYPE_RGB_ALPHA, 16,
              [](uint32_t x, uint32_t y) {
                  return PngSamples{wide(200), wide(y * 40), wide(90), uint16_t(x % 2 ? 65535 : 0)};
              }),
         [](uint32_t x, uint32_t y) {
             return x % 2 ? Rgb{200, uint8_t(y * 40), 90} : Rgb{0, 0, 0};
         }});

    // Only column 2 has the samples (60, 60, 90), which equal the tRNS colour. That column must
    // read black and every other column stays opaque.
    ColourCase rgb_trns{"rgb8_trns",
                        base(PNG_COLOR_TYPE_RGB, 8,
                             [](uint32_t x, uint32_t) {
                                 return PngSamples{uint16_t(x * 30), 60, 90};
                             }),
                        [](uint32_t x, uint32_t) {
                            return x == 2 ? Rgb{0, 0, 0} : Rgb{uint8_t(x * 30), 60, 90};
                        }};
    rgb_trns.picture.transparent = PngSamples{60, 60, 90};
    cases.push_back(rgb_trns);

    // x·30 + 5 equals the transparent grey 95 only at x = 3.
    ColourCase gray_trns{
        "gray8_trns",
        base(PNG_COLOR_TYPE_GRAY, 8,
             [](uint32_t x, uint32_t) { return PngSamples{uint16_t(x * 30 + 5)}; }),
        [=](uint32_t x, uint32_t) { return x == 3 ? gray(0) : gray(x * 30 + 5); }};
    gray_trns.picture.transparent = PngSamples{95};
    cases.push_back(gray_trns);

    // The picture is widened to 11 × 9 so it extends past one 8 × 8 Adam7 block in both
    // directions. The first pass then holds pixels at x = 8 and y = 8 as well.
    ColourCase interlaced{
        "rgb8_interlaced",
        base(PNG_COLOR_TYPE_RGB, 8,
             [](uint32_t x, uint32_t y) {
                 return PngSamples{uint16_t(x * 20), uint16_t(y * 20), uint16_t(x * y)};
             }),
        [](uint32_t x, uint32_t y) {
            return Rgb{uint8_t(x * 20), uint8_t(y * 20), uint8_t(x * y)};
        }};
    interlaced.picture.width = 11;
    interlaced.picture.height = 9;
    interlaced.picture.interlaced = true;
    cases.push_back(interlaced);
    return cases;
}

// Each test gets its own temporary directory. path names a file inside it, and fixture writes the
// given bytes there and returns that name.
class PngOpen : public ::testing::Test {
protected:
    std::string path(const std::string &name) const { return dir_.file(name); }
    std::string fixture(const std::string &name, const Bytes &contents) const
    {
        write_file(path(name), contents);
        return path(name);
    }

private:
    TempDir dir_;
};

// Checks the size, the 24-bit depth and the bitmap kind, then every pixel through pixel_at. A
// wrong pixel stops the whole test, and the trace shows which case and position failed.
TEST_F(PngOpen, EveryColourTypeBecomesTwentyFourBitTopRowFirst)
{
    for (const ColourCase &c : colour_cases()) {
        SCOPED_TRACE(c.name);
        const std::string file = path(std::string(c.name) + ".png");
        write_png(file, c.picture);
        gx_dc *dc = gx_png_open(file.c_str());
        ASSERT_NE(dc, nullptr) << "error " << gx_error_code;
        EXPECT_EQ(dc->width, int32_t(c.picture.width));
        EXPECT_EQ(dc->height, int32_t(c.picture.height));
        EXPECT_EQ(dc->bpp, 24);
        EXPECT_EQ(dc->kind, GX_KIND_BITMAP);
        for (uint32_t y = 0; y < c.picture.height; ++y)
            for (uint32_t x = 0; x < c.picture.width; ++x)
                ASSERT_EQ(pixel_at(dc, x, y), c.expected(x, y)) << "at " << x << "," << y;
        gx_png_close(dc);
    }
}

// With red = 1 + x + 2y, the top row holds reds 1 and 2 and the bottom row holds 3 and 4. Each row
// is 6 bytes padded to a stride of 8, hence the two zero bytes after each row.
TEST_F(PngOpen, RowsAreStoredBottomUpAsBlueGreenRed)
{
    PngPicture p;
    p.width = 2;
    p.height = 2;
    p.samples = [](uint32_t x, uint32_t y) {
        return PngSamples{uint16_t(1 + x + 2 * y), 100, 200};
    };
    write_png(path("layout.png"), p);
    gx_dc *dc = gx_png_open(path("layout.png").c_str());
    ASSERT_NE(dc, nullptr);
    // The bottom row (y = 1) comes first in the buffer, each pixel blue, green, red.
    const Bytes expected = {200, 100, 3, 200, 100, 4, 0, 0, 200, 100, 1, 200, 100, 2, 0, 0};
    // Two rows of stride 8 make up the entire 16-byte buffer.
    EXPECT_EQ(Bytes(dc->pixels, dc->pixels + 2 * dc->stride), expected);
    gx_png_close(dc);
}

// The gamma and colour space chunks an image editor writes by default
// (gAMA 1/2.2 with the sRGB primaries in cHRM, or an sRGB chunk) do not
// change the composition: value x alpha / 255 over black, as documented.
// libpng writes the file here, pixel by pixel.
void write_rgba_with_colour_chunks(const std::string &path, const Bytes &rgba, bool srgb)
{
    // Writes a single-row RGBA image, 4 bytes per pixel, with gAMA and cHRM chunks and optionally
    // sRGB. All of these are set before png_write_info so they precede the image data.
    FILE *file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports write errors by longjmp back to this point, where they fail the assertion.
    ASSERT_EQ(setjmp(png_jmpbuf(png)), 0);
    png_init_io(png, file);
    const auto width = static_cast<png_uint_32>(rgba.size() / 4);
    png_set_IHDR(png, info, width, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_gAMA(png, info, 0.45455);
    png_set_cHRM(png, info, 0.3127, 0.329, 0.64, 0.33, 0.3, 0.6, 0.15, 0.06);
    if (srgb)
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    Bytes row = rgba;
    png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

TEST_F(PngOpen, GammaAndColourSpaceChunksDoNotChangeTheComposition)
{
    // Four pixels with alpha 128, 100, 255 and 0. The second pixel (200, 100, 50) at alpha 100
    // must read (78, 39, 20), and the white pixel at alpha 0 must read black.
    const Bytes rgba = {255, 0, 0, 128, 200, 100, 50, 100, 10, 250, 90, 255, 255, 255, 255, 0};
    for (bool srgb : {false, true}) {
        SCOPED_TRACE(srgb ? "gAMA, cHRM and sRGB" : "gAMA and cHRM");
        // Both passes write the same file name, so the second pass overwrites the first file.
        const std::string file = path("colour_chunks.png");
        write_rgba_with_colour_chunks(file, rgba, srgb);
        gx_dc *dc = gx_png_open(file.c_str());
        ASSERT_NE(dc, nullptr) << "error " << gx_error_code;
        for (uint32_t x = 0; x < 4; ++x) {
            const uint8_t *p = rgba.data() + 4 * x;
            EXPECT_EQ(pixel_at(dc, x, 0), (Rgb{over_black(p[0], p[3]), over_black(p[1], p[3]),
                                               over_black(p[2], p[3])}))
                << "at " << x;
        }
        gx_png_close(dc);
    }
}

// A file's bytes and the error code that gx_png_open must leave in gx_error_code when it refuses
// the file.
struct FailingFile {
    const char *what;
    Bytes contents;
    int code;
};

// Writes a 6 × 4 RGB 8-bit picture and returns the file's bytes, so tests can cut or alter a copy
// of a good file.
Bytes small_png(const std::string &path)
{
    PngPicture p;
    p.width = 6;
    p.height = 4;
    p.samples = [](uint32_t x, uint32_t y) {
        return PngSamples{uint16_t(x * 40), uint16_t(y * 60), 7};
    };
    write_png(path, p);
    return read_file(path);
}

TEST_F(PngOpen, DamagedFilesGiveNullWithTheirCodeAndCloseTheFile)
{
    const Bytes good = small_png(path("good.png"));
    Bytes bad_data = good;
    bad_data[good.size() - 20] ^= 0x55; // inside the image data: its CRC no longer matches
    // Offset 17 follows the 8 signature bytes, the 4-byte length and the 4-byte type, which places
    // it at the second byte of the big-endian width.
    Bytes bad_header = good;
    bad_header[17] ^= 0x01; // the width, under the header's CRC
    Bytes bmp = bmp_file(BmpParts{});

    // Malformed content is refused with GX_ERR_COMPRESSION, and a declared size that is too large
    // is refused with GX_ERR_NO_MEMORY. 0x7FFFFFFF is the largest width and height the PNG format
    // allows in a header.
    const FailingFile cases[] = {
        {"empty", {}, GX_ERR_COMPRESSION},
        {"text", {'h', 'e', 'l', 'l', 'o', '\n'}, GX_ERR_COMPRESSION},
        {"bmp", bmp, GX_ERR_COMPRESSION},
        {"damaged_data", bad_data, GX_ERR_COMPRESSION},
        {"damaged_header", bad_header, GX_ERR_COMPRESSION},
        {"width_0", png_declaring_size(0, 10), GX_ERR_COMPRESSION},
        {"width_over_limit", png_declaring_size(GX_MAX_DIMENSION + 1, 1), GX_ERR_NO_MEMORY},
        {"height_over_limit", png_declaring_size(1, GX_MAX_DIMENSION + 1), GX_ERR_NO_MEMORY},
        {"buffer_over_limit", png_declaring_size(30000, 30000), GX_ERR_NO_MEMORY},
        {"largest_png_size", png_declaring_size(0x7FFFFFFF, 0x7FFFFFFF), GX_ERR_NO_MEMORY},
    };
    for (const FailingFile &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = fixture(std::string(c.what) + ".png", c.contents);
        // The descriptor count taken before the open must match the count after it, which shows
        // that a refused file was closed.
        const int descriptors = open_descriptor_count();
        // Cleared first so that a code left over from an earlier case cannot satisfy the check.
        gx_error_code = GX_OK;
        EXPECT_EQ(gx_png_open(file.c_str()), nullptr);
        EXPECT_EQ(gx_error_code, c.code);
        EXPECT_EQ(open_descriptor_count(), descriptors);
    }
}

// Chunks that say nothing about the pixels are skipped unread, whatever
// they hold: the picture loads as without them, and one that declares more
// than the file holds is only a truncated file, never an allocation of what
// it declares (the sanitized replay of the fuzz regressions watches that).
TEST_F(PngOpen, ChunksWithoutPixelsAreSkipped)
{
    const Bytes good = small_png(path("good.png"));
    // The 12 bytes are the IHDR chunk's length, type and CRC framing around its 13 data bytes, 33
    // bytes in all.
    constexpr size_t kAfterHeader = 8 + 12 + 13; // signature, IHDR chunk
    Bytes annotated(good.begin(), good.begin() + kAfterHeader);
    // Each type begins with a lowercase letter, which the PNG format defines as an ancillary
    // chunk. Every type gets the same three bytes and is inserted between IHDR and the rest of the
    // good file.
    for (const char *type : {"tEXt", "zTXt", "iTXt", "tIME", "pHYs", "sPLT", "hIST", "eXIf"}) {
        const Bytes junk = png_chunk(type, {0xFF, 0x00, 'x'});
        annotated.insert(annotated.end(), junk.begin(), junk.end());
    }
    annotated.insert(annotated.end(), good.begin() + kAfterHeader, good.end());
    gx_dc *plain = gx_png_open(fixture("plain.png", good).c_str());
    gx_dc *with_chunks = gx_png_open(fixture("annotated.png", annotated).c_str());
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(with_chunks, nullptr) << "error " << gx_error_code;
    // Four rows of stride cover the whole buffer of the 4-row picture.
    EXPECT_EQ(Bytes(with_chunks->pixels, with_chunks->pixels + 4 * with_chunks->stride),
              Bytes(plain->pixels, plain->pixels + 4 * plain->stride));
    gx_png_close(plain);
    gx_png_close(with_chunks);

    // The length 0x7FFFFF00 is close to 2 GiB and is followed only by the type. The file ends
    // there, so the expected code is GX_ERR_COMPRESSION rather than GX_ERR_NO_MEMORY.
    Bytes huge_text(good.begin(), good.begin() + kAfterHeader);
    for (uint8_t b : {0x7F, 0xFF, 0xFF, 0x00})
        huge_text.push_back(b); // the length of a 2 GiB chunk ...
    for (char c : std::string("tEXt"))
        huge_text.push_back(static_cast<uint8_t>(c)); // ... of which nothing follows
    gx_error_code = GX_OK;
    EXPECT_EQ(gx_png_open(fixture("huge_text.png", huge_text).c_str()), nullptr);
    EXPECT_EQ(gx_error_code, GX_ERR_COMPRESSION);
}

TEST_F(PngOpen, EveryTruncationIsRefused)
{
    const Bytes good = small_png(path("good.png"));
    const int descriptors = open_descriptor_count();
    // Every prefix is tried, from the empty file to one byte short, so cuts land inside the
    // signature, the chunk framing, the image data and the final CRC. All of them reuse one file
    // name.
    for (size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(::testing::Message() << length << " of " << good.size() << " bytes");
        const std::string file = fixture("cut.png", Bytes(good.begin(), good.begin() + length));
        gx_error_code = GX_OK;
        EXPECT_EQ(gx_png_open(file.c_str()), nullptr);
        EXPECT_EQ(gx_error_code, GX_ERR_COMPRESSION);
    }
    EXPECT_EQ(open_descriptor_count(), descriptors);
}

// A path that does not exist and a null path both give GX_ERR_FILE_OPEN.
TEST_F(PngOpen, MissingFileGivesFileOpen)
{
    gx_error_code = GX_OK;
    EXPECT_EQ(gx_png_open(path("missing.png").c_str()), nullptr);
    EXPECT_EQ(gx_error_code, GX_ERR_FILE_OPEN);
    gx_error_code = GX_OK;
    EXPECT_EQ(gx_png_open(nullptr), nullptr);
    EXPECT_EQ(gx_error_code, GX_ERR_FILE_OPEN);
}

// Five 24-bit pixels take 15 bytes, padded to a stride of 16, so three rows make 48 zero bytes.
TEST(PngCreate, MakesAZeroFilledTwentyFourBitContext)
{
    gx_dc *dc = gx_png_create(5, 3);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->width, 5);
    EXPECT_EQ(dc->height, 3);
    EXPECT_EQ(dc->bpp, 24);
    EXPECT_EQ(dc->stride, 16);
    EXPECT_EQ(Bytes(dc->pixels, dc->pixels + 3 * dc->stride), Bytes(48, 0));
    gx_png_close(dc);
}

// Zero and negative sides, a side past GX_MAX_DIMENSION, and 20000 × 20000, whose buffer would be
// 60000 × 20000 bytes, all give GX_ERR_NO_MEMORY.
TEST(PngCreate, SizesOutsideTheLimitsGiveNull)
{
    const int sizes[][2] = {{0, 1},        {1, 0}, {-1, 5}, {5, -1}, {GX_MAX_DIMENSION + 1, 1},
                            {20000, 20000}};
    for (const auto &s : sizes) {
        SCOPED_TRACE(::testing::Message() << s[0] << " x " << s[1]);
        gx_error_code = GX_OK;
        EXPECT_EQ(gx_png_create(s[0], s[1]), nullptr);
        EXPECT_EQ(gx_error_code, GX_ERR_NO_MEMORY);
    }
}

// Passes as long as closing null returns without touching memory.
TEST(PngClose, AcceptsNull)
{
    gx_png_close(nullptr);
}

} // namespace
