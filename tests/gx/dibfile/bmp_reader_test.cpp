// gx_bmp_open on small files built by the tests: every depth and
// compression, the layout of what it loads, and every way a file can be
// wrong, cut short or hostile.
#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "tools/image_writers/bmp_writer.h"
#include "tests/gx/pixel_checks.h"
#include "tests/gx/special_names.h"
#include "tests/gx/test_files.h"
#include "tests/gx/context_ptr.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace gxtest;
using namespace image_writers;

namespace {

// Writes the file into a fresh folder and opens it.
class BmpFile : public ::testing::Test {
protected:
    ContextPtr open(const Bytes &file)
    {
        write_file(path(), file);
        return ContextPtr(gx_bmp_open(path().c_str()));
    }

    // Opening fails with code and leaves no descriptor open.
    void expect_failure(const Bytes &file, int code)
    {
        write_file(path(), file);
        expect_failure_at(path(), code);
    }

    static void expect_failure_at(const std::string &path, int code)
    {
        const int descriptors = open_descriptor_count();
        gx_error_code = GX_OK;
        gx_dc *dc = gx_bmp_open(path.c_str());
        EXPECT_EQ(dc, nullptr);
        gx_bmp_close(dc);
        EXPECT_EQ(gx_error_code, code);
        EXPECT_EQ(open_descriptor_count(), descriptors) << "the file was left open";
    }

    std::string path() const { return dir_.file("image.bmp"); }

private:
    TempDir dir_;
};

const Rgb kRed = {200, 10, 20}, kGreen = {30, 210, 40}, kBlue = {50, 60, 220};
const Rgb kBlack = {0, 0, 0};

BmpParts rle8(int32_t width, int32_t height, Bytes codes)
{
    BmpParts s;
    s.width = width;
    s.height = height;
    s.bit_count = 8;
    s.compression = GX_BI_RLE8;
    s.palette = palette_of({kBlack, kRed, kGreen, kBlue});
    s.data = std::move(codes);
    return s;
}

Bytes words16(std::initializer_list<uint16_t> words)
{
    Bytes out;
    for (uint16_t w : words)
        put_le16(out, w);
    return out;
}

Bytes words32(std::initializer_list<uint32_t> words)
{
    Bytes out;
    for (uint32_t w : words)
        put_le32(out, w);
    return out;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A loadable image and what get_pixel must report, the top row first.
struct Fixture {
    const char *what;
    BmpParts parts;
    int32_t stride;
    int32_t palette_count;
    std::vector<Rgb> pixels;
};

// Printed by name: the raw bytes GoogleTest would print otherwise include the
// struct's padding, which valgrind reports as uninitialised.
void PrintTo(const Fixture &f, std::ostream *out)
{
    *out << f.what;
}

std::vector<Fixture> fixtures()
{
    std::vector<Fixture> f;
    {
        // 10 pixels of 1 bit: row bytes 2, stride 4. Bottom row: 1010000000,
        // top row: pixel 9 only (bit 6 of byte 1).
        BmpParts s;
        s.width = 10, s.height = 2, s.bit_count = 1;
        s.palette = palette_of({kRed, kBlue});
        s.data = {0xA0, 0x00, 0, 0, 0x00, 0x40, 0, 0};
        std::vector<Rgb> px(20, kRed);
        px[9] = kBlue;
        px[10] = px[12] = kBlue;
        f.push_back({"one_bit_width_10", s, 4, 2, px});
    }
    {
        BmpParts s;
        s.width = 3, s.height = 2, s.bit_count = 4;
        s.palette = palette_of({kRed, kGreen, kBlue});
        s.data = {0x12, 0x00, 0, 0, 0x22, 0x10, 0, 0};
        f.push_back({"four_bits_width_3", s, 4, 3, {kBlue, kBlue, kGreen, kGreen, kBlue, kRed}});
    }
    {
        BmpParts s;
        s.width = 5, s.height = 2, s.bit_count = 8;
        std::vector<Rgb> colours;
        for (int i = 0; i < 256; ++i)
            colours.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
        s.palette = palette_of(colours); // data offset 1078
        s.data = {0, 1, 2, 254, 255, 0, 0, 0, 9, 8, 7, 6, 5, 0, 0, 0};
        std::vector<Rgb> px;
        for (int i : {9, 8, 7, 6, 5, 0, 1, 2, 254, 255})
            px.push_back(colours[static_cast<size_t>(i)]);
        f.push_back({"eight_bits_256_entries", s, 8, 256, px});
    }
    {
        // Index 200 with a palette of 2 entries reads black, never past the palette.
        BmpParts s;
        s.width = 2, s.height = 1, s.bit_count = 8;
        s.palette = palette_of({kRed, kGreen});
        s.data = {1, 200, 0, 0};
        f.push_back({"eight_bits_index_beyond_palette", s, 4, 2, {kGreen, kBlack}});
    }
    {
        BmpParts s;
        s.width = 3, s.height = 1, s.bit_count = 16;
        s.data = concat({words16({0x7C00, 0x03E0, 0x001F}), {0, 0}});
        f.push_back(
            {"sixteen_bits_default_masks", s, 8, 0, {{248, 0, 0}, {0, 248, 0}, {0, 0, 248}}});
    }
    {
        BmpParts s;
        s.width = 2, s.height = 1, s.bit_count = 16, s.compression = GX_BI_BITFIELDS;
        s.palette = masks_of(0x7C00, 0x03E0, 0x001F); // data offset 66
        s.data = words16({0x7FFF, 0x0421});
        f.push_back({"sixteen_bits_555_fields", s, 4, 3, {{248, 248, 248}, {8, 8, 8}}});
    }
    {
        BmpParts s;
        s.width = 2, s.height = 1, s.bit_count = 16, s.compression = GX_BI_BITFIELDS;
        s.palette = masks_of(0xF800, 0x07E0, 0x001F);
        s.data = words16({0xF800, 0x07E0});
        f.push_back({"sixteen_bits_565_fields", s, 4, 3, {{248, 0, 0}, {0, 252, 0}}});
    }
    {
        BmpParts s;
        s.width = 3, s.height = 2, s.bit_count = 24;
        s.data = {3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0, 30, 20, 10, 60, 50, 40, 90, 80, 70, 0, 0, 0};
        f.push_back({"twenty_four_bits_width_3",
                     s,
                     12,
                     0,
                     {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}}});
    }
    {
        BmpParts s;
        s.width = 3, s.height = 2, s.bit_count = 24;
        s.data = {3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0, 30, 20, 10, 60, 50, 40, 90, 80, 70, 0, 0, 0};
        s.data_size = 0; // filled in as stride x height
        f.push_back({"twenty_four_bits_data_size_0",
                     s,
                     12,
                     0,
                     {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}}});
    }
    {
        BmpParts s;
        s.width = 2, s.height = 1, s.bit_count = 32;
        s.data = words32({0x00112233, 0xFF445566});
        f.push_back(
            {"thirty_two_bits_default_masks", s, 8, 0, {{0x11, 0x22, 0x33}, {0x44, 0x55, 0x66}}});
    }
    {
        BmpParts s;
        s.width = 1, s.height = 1, s.bit_count = 32, s.compression = GX_BI_BITFIELDS;
        s.palette = masks_of(0x000000FF, 0x0000FF00, 0x00FF0000);
        s.data = words32({0x00112233});
        f.push_back({"thirty_two_bits_fields", s, 4, 3, {{0x33, 0x22, 0x11}}});
    }
    {
        // Rows of the file top first: the context is bottom-up all the same.
        BmpParts s;
        s.width = 2, s.height = -3, s.bit_count = 8;
        s.palette = palette_of({kBlack, kRed, kGreen, kBlue});
        s.data = {1, 1, 0, 0, 2, 2, 0, 0, 3, 0, 0, 0};
        f.push_back({"top_down_eight_bits", s, 4, 4, {kRed, kRed, kGreen, kGreen, kBlue, kBlack}});
    }
    {
        BmpParts s;
        s.width = 1, s.height = -2, s.bit_count = 24;
        s.data = {3, 2, 1, 0, 6, 5, 4, 0};
        f.push_back({"top_down_twenty_four_bits", s, 4, 0, {{1, 2, 3}, {4, 5, 6}}});
    }
    {
        // Offsets 55 to 57 hold no whole entry: no palette, data from the offset.
        BmpParts s;
        s.width = 1, s.height = 1, s.bit_count = 24;
        s.palette = {0xEE, 0xEE};
        s.data = {3, 2, 1, 0};
        f.push_back({"data_offset_56", s, 4, 0, {{1, 2, 3}}});
    }
    f.push_back({"rle8_width_3",
                 rle8(3, 2, {3, 1, 0, 0, 0, 3, 0, 2, 3, 0, 0, 1}),
                 4,
                 4,
                 {kBlack, kGreen, kBlue, kRed, kRed, kRed}});
    f.push_back({"rle8_delta_and_early_end",
                 rle8(4, 2, {0, 2, 1, 1, 1, 3, 0, 1}),
                 4,
                 4,
                 {kBlack, kBlue, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack}});
    return f;
}

class BmpFixture : public BmpFile, public ::testing::WithParamInterface<Fixture> {};

TEST_P(BmpFixture, LoadsEveryPixel)
{
    const Fixture &f = GetParam();
    const int descriptors = open_descriptor_count();
    ContextPtr dc = open(bmp_file(f.parts));
    ASSERT_NE(dc, nullptr) << "error " << gx_error_code;
    EXPECT_EQ(open_descriptor_count(), descriptors);
    EXPECT_EQ(dc->kind, GX_KIND_BITMAP);
    EXPECT_EQ(dc->width, f.parts.width);
    EXPECT_EQ(dc->height, std::abs(f.parts.height));
    EXPECT_EQ(dc->file_header.bmp_height, std::abs(f.parts.height));
    EXPECT_EQ(dc->bpp, f.parts.bit_count);
    EXPECT_EQ(dc->stride, f.stride);
    EXPECT_EQ(dc->palette_count, f.palette_count);
    EXPECT_EQ(dc->pixel_count, 0);
    EXPECT_EQ(dc->image_size, 0);
    EXPECT_EQ(dc->bits, dc->pixels);
    if (f.parts.compression != GX_BI_RLE8) {
        const auto buffer_bytes = static_cast<uint32_t>(f.stride * std::abs(f.parts.height));
        EXPECT_EQ(dc->file_header.data_size, buffer_bytes);
        EXPECT_EQ(dc->rle_data, nullptr);
    }
    EXPECT_EQ(all_pixels(dc.get()), f.pixels);
}

INSTANTIATE_TEST_SUITE_P(Depths, BmpFixture, ::testing::ValuesIn(fixtures()),
                         [](const ::testing::TestParamInfo<Fixture> &info) {
                             return std::string(info.param.what);
                         });

// The rest of an info header of info_size bytes after its first 40: the
// four channel masks, the colour space "sRGB", zeros. Read as palette
// entries from offset 54 they would be red, green, blue, black, ...
Bytes header_tail(uint32_t info_size)
{
    Bytes tail = concat({masks_of(0x00FF0000, 0x0000FF00, 0x000000FF),
                         words32({0xFF000000}),
                         {'B', 'G', 'R', 's'}});
    tail.resize(info_size - 40, 0);
    return tail;
}

// s with an info header of info_size bytes, its palette after the header.
BmpParts long_header(BmpParts s, uint32_t info_size)
{
    s.info_size = info_size;
    s.palette = concat({header_tail(info_size), s.palette});
    return s;
}

// Files with longer info headers (OS/2 2.x, V4, V5 and their kin, which
// many editors write): the palette follows the header; bit-field masks stay
// at 54, where these headers hold them.
std::vector<Fixture> long_header_fixtures()
{
    std::vector<Fixture> f;
    BmpParts indexed;
    indexed.width = 3, indexed.bit_count = 8;
    indexed.palette = palette_of({kRed, kGreen, kBlue});
    indexed.data = {1, 2, 0, 0};
    const struct {
        uint32_t size;
        const char *what;
    } sizes[] = {{52, "eight_bits_info_52"},
                 {56, "eight_bits_info_56"},
                 {64, "eight_bits_info_64_os2"},
                 {108, "eight_bits_info_108_v4"},
                 {124, "eight_bits_info_124_v5"}};
    for (const auto &h : sizes)
        f.push_back({h.what, long_header(indexed, h.size), 4, 3, {kGreen, kBlue, kRed}});

    BmpParts direct16;
    direct16.width = 2, direct16.bit_count = 16;
    direct16.data = words16({0x7C00, 0x001F});
    const std::vector<Rgb> red_blue = {{248, 0, 0}, {0, 0, 248}};
    f.push_back({"sixteen_bits_info_108_v4", long_header(direct16, 108), 4, 0, red_blue});
    f.push_back({"sixteen_bits_info_124_v5", long_header(direct16, 124), 4, 0, red_blue});

    BmpParts direct32;
    direct32.width = 1, direct32.bit_count = 32;
    direct32.data = words32({0x00112233});
    f.push_back(
        {"thirty_two_bits_info_124_v5", long_header(direct32, 124), 4, 0, {{0x11, 0x22, 0x33}}});

    // The masks at 54 are the header's own: 21 entries up to offset 138.
    BmpParts fields;
    fields.width = 2, fields.bit_count = 16, fields.compression = GX_BI_BITFIELDS;
    fields.data = words16({0xF800, 0x07E0});
    fields = long_header(fields, 124);
    std::copy_n(masks_of(0xF800, 0x07E0, 0x001F).begin(), 12, fields.palette.begin());
    f.push_back({"sixteen_bits_fields_info_124_v5", fields, 4, 21, {{248, 0, 0}, {0, 252, 0}}});

    f.push_back({"rle8_info_124_v5",
                 long_header(rle8(3, 1, {1, 3, 2, 1, 0, 1}), 124),
                 4,
                 4,
                 {kBlue, kRed, kRed}});

    // A data offset inside the longer header, or an info size of no known
    // header: the palette starts at 54 as after a 40-byte header.
    BmpParts inside = indexed;
    inside.info_size = 124;
    f.push_back({"data_offset_inside_info_124", inside, 4, 3, {kGreen, kBlue, kRed}});
    BmpParts unknown = indexed;
    unknown.info_size = 100;
    f.push_back({"info_100", unknown, 4, 3, {kGreen, kBlue, kRed}});
    return f;
}

INSTANTIATE_TEST_SUITE_P(LongInfoHeaders, BmpFixture, ::testing::ValuesIn(long_header_fixtures()),
                         [](const ::testing::TestParamInfo<Fixture> &info) {
                             return std::string(info.param.what);
                         });

TEST_F(BmpFile, BitFieldMasksSetTheChannelLayout)
{
    BmpParts s;
    s.width = 1, s.bit_count = 16, s.compression = GX_BI_BITFIELDS;
    s.palette = masks_of(0xF800, 0x07E0, 0x001F);
    s.data = {0, 0, 0, 0};
    ContextPtr dc = open(bmp_file(s));
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->file_header.data_offset, 66);
    EXPECT_EQ(dc->red_shift, 11);
    EXPECT_EQ(dc->green_shift, 5);
    EXPECT_EQ(dc->blue_shift, 0);
    EXPECT_EQ(dc->red_bits, 5);
    EXPECT_EQ(dc->green_bits, 6);
    EXPECT_EQ(dc->blue_bits, 5);
}

TEST_F(BmpFile, RunLengthDataIsKeptAsRead)
{
    const Bytes codes = {4, 7, 0, 0, 4, 9, 0, 1};
    ContextPtr dc = open(bmp_file(rle8(4, 2, codes)));
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(Bytes(dc->pixels, dc->pixels + 8), (Bytes{7, 7, 7, 7, 9, 9, 9, 9}));
    ASSERT_NE(dc->rle_data, nullptr);
    EXPECT_EQ(dc->file_header.data_size, codes.size());
    EXPECT_EQ(Bytes(dc->rle_data, dc->rle_data + codes.size()), codes);
    // Released through the slot; the sanitizer build reports anything left.
    gx_dc *raw = dc.release();
    raw->release(raw);
}

// A header that promises far more compressed data than the file holds
// costs only what the file holds.
TEST_F(BmpFile, RunLengthDataSizeIsBoundByTheFile)
{
    BmpParts s = rle8(4, 1, {4, 2, 0, 1});
    s.data_size = 0xFFFFFFFF;
    ContextPtr dc = open(bmp_file(s));
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->file_header.data_size, 4u);
    EXPECT_EQ(all_pixels(dc.get()), (std::vector<Rgb>{kGreen, kGreen, kGreen, kGreen}));
}

// Uncompressed data: whatever the file does not provide reads as zero, and
// the buffer is always the image's own size.
TEST_F(BmpFile, UncompressedDataShortOrOversized)
{
    const Bytes full = {3, 2, 1, 6, 5, 4, 0, 0, 9, 8, 7, 12, 11, 10, 0, 0};
    struct {
        const char *what;
        size_t provided;                   // bytes of data in the file
        std::optional<uint32_t> data_size; // header value
        size_t loaded;                     // bytes that must arrive
    } const cases[] = {
        {"short_file", 5, 16, 5},
        {"small_data_size", 16, 4, 4},
        {"large_data_size", 16, 100000, 16},
        {"no_data", 0, 16, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BmpParts s;
        s.width = 2, s.height = 2, s.bit_count = 24;
        s.data = Bytes(full.begin(), full.begin() + static_cast<ptrdiff_t>(c.provided));
        s.data_size = c.data_size;
        ContextPtr dc = open(bmp_file(s));
        ASSERT_NE(dc, nullptr);
        Bytes expected(16, 0);
        std::copy_n(full.begin(), c.loaded, expected.begin());
        EXPECT_EQ(dc->file_header.data_size, 16u);
        EXPECT_EQ(Bytes(dc->pixels, dc->pixels + 16), expected);
    }
}

struct BadFile {
    const char *what;
    Bytes file;
    int code;
};

// Printed by name: the raw bytes GoogleTest would print otherwise include the
// struct's padding, which valgrind reports as uninitialised.
void PrintTo(const BadFile &f, std::ostream *out)
{
    *out << f.what;
}

Bytes first(const Bytes &b, size_t n)
{
    return Bytes(b.begin(), b.begin() + static_cast<ptrdiff_t>(n));
}

// A valid 2 x 2 24-bit image, and files of parts changed in one place.
BmpParts plain24()
{
    BmpParts s;
    s.width = 2, s.height = 2, s.bit_count = 24;
    s.data = Bytes(16, 0x55);
    return s;
}

template <typename Change>
Bytes changed(BmpParts s, Change change)
{
    change(s);
    return bmp_file(s);
}

template <typename Change>
Bytes plain24_with(Change change)
{
    return changed(plain24(), change);
}

std::vector<BadFile> bad_files()
{
    const Bytes full = bmp_file(plain24());
    Bytes ba = full;
    ba[1] = 'A';
    const Bytes indexed256 = plain24_with([](BmpParts &s) {
        s.bit_count = 8;
        s.palette = palette_of(std::vector<Rgb>(256, kRed));
    });
    return {
        {"signature_BA", ba, GX_ERR_NOT_BMP},
        {"empty", {}, GX_ERR_NOT_BMP},
        {"one_byte", {'B'}, GX_ERR_NOT_BMP},
        {"forty_bytes", first(full, 40), GX_ERR_NOT_BMP},
        {"fifty_three_bytes", first(full, 53), GX_ERR_NOT_BMP},
        {"compression_2", plain24_with([](BmpParts &s) { s.compression = 2; }), GX_ERR_COMPRESSION},
        {"compression_4", plain24_with([](BmpParts &s) { s.compression = 4; }), GX_ERR_COMPRESSION},
        {"rle_with_4_bits", plain24_with([](BmpParts &s) { s.compression = 1, s.bit_count = 4; }),
         GX_ERR_COMPRESSION},
        {"rle_with_24_bits", plain24_with([](BmpParts &s) { s.compression = 1; }),
         GX_ERR_COMPRESSION},
        {"rle_top_down", changed(rle8(2, 2, {0, 1}), [](BmpParts &s) { s.height = -2; }),
         GX_ERR_COMPRESSION},
        {"depth_12", plain24_with([](BmpParts &s) { s.bit_count = 12; }), GX_ERR_DEPTH},
        {"depth_0", plain24_with([](BmpParts &s) { s.bit_count = 0; }), GX_ERR_DEPTH},
        {"depth_negative", plain24_with([](BmpParts &s) { s.bit_count = -24; }), GX_ERR_DEPTH},
        {"data_offset_50", plain24_with([](BmpParts &s) { s.data_offset = 50; }), GX_ERR_PALETTE},
        {"data_offset_0", plain24_with([](BmpParts &s) { s.data_offset = 0; }), GX_ERR_PALETTE},
        {"data_offset_negative", plain24_with([](BmpParts &s) { s.data_offset = INT32_MIN; }),
         GX_ERR_PALETTE},
        {"data_offset_past_file", plain24_with([](BmpParts &s) { s.data_offset = INT32_MAX; }),
         GX_ERR_PALETTE},
        {"palette_past_file", plain24_with([](BmpParts &s) { s.data_offset = 54 + 4 * 1000; }),
         GX_ERR_PALETTE},
        {"palette_cut", first(indexed256, 54 + 100), GX_ERR_PALETTE},
        // The palette is read before the pixel format is judged.
        {"short_palette_and_compression_2",
         plain24_with([](BmpParts &s) { s.compression = 2, s.data_offset = 54 + 4 * 1000; }),
         GX_ERR_PALETTE},
        {"short_palette_and_depth_12",
         plain24_with([](BmpParts &s) { s.bit_count = 12, s.data_offset = 54 + 4 * 1000; }),
         GX_ERR_PALETTE},
        {"sixteen_bits_with_palette", plain24_with([](BmpParts &s) {
             s.bit_count = 16, s.palette = {1, 2, 3, 4};
         }),
         GX_ERR_PALETTE},
        {"fields_without_masks",
         plain24_with([](BmpParts &s) { s.bit_count = 16, s.compression = 3; }), GX_ERR_PALETTE},
        {"fields_with_one_mask", plain24_with([](BmpParts &s) {
             s.bit_count = 16, s.compression = 3;
             s.palette = first(masks_of(0x7C00, 0, 0), 4);
         }),
         GX_ERR_PALETTE},
        {"fields_with_two_masks", plain24_with([](BmpParts &s) {
             s.bit_count = 32, s.compression = 3;
             s.palette = first(masks_of(0xFF, 0xFF00, 0), 8);
         }),
         GX_ERR_PALETTE},
        {"width_0", plain24_with([](BmpParts &s) { s.width = 0; }), GX_ERR_NO_MEMORY},
        {"height_0", plain24_with([](BmpParts &s) { s.height = 0; }), GX_ERR_NO_MEMORY},
        {"width_negative", plain24_with([](BmpParts &s) { s.width = -2; }), GX_ERR_NO_MEMORY},
        {"height_most_negative", plain24_with([](BmpParts &s) { s.height = INT32_MIN; }),
         GX_ERR_NO_MEMORY},
        // 32768 x 32769 bytes wraps 32-bit arithmetic to a small size.
        {"size_wraps",
         plain24_with([](BmpParts &s) { s.width = 32768, s.height = 32769, s.bit_count = 8; }),
         GX_ERR_NO_MEMORY},
        // Gigabytes promised by a file of about 100 bytes.
        {"gigabytes",
         plain24_with([](BmpParts &s) { s.width = 30000, s.height = 30000, s.bit_count = 32; }),
         GX_ERR_NO_MEMORY},
        {"rle_gigabytes",
         changed(rle8(2, 2, {0, 1}), [](BmpParts &s) { s.width = s.height = 32767; }),
         GX_ERR_NO_MEMORY},
    };
}

class BmpBadFile : public BmpFile, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BmpBadFile, FailsWithItsCodeAndClosesTheFile)
{
    expect_failure(GetParam().file, GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Failures, BmpBadFile, ::testing::ValuesIn(bad_files()),
                         [](const ::testing::TestParamInfo<BadFile> &info) {
                             return std::string(info.param.what);
                         });

TEST_F(BmpFile, MissingFileOrDirectoryGivesFileOpen)
{
    expect_failure_at(path() + ".missing", GX_ERR_FILE_OPEN);
    TempDir dir;
    expect_failure_at(dir.path(), GX_ERR_FILE_OPEN);
}

// A name that holds no regular file fails with 6 at once: a FIFO, with or
// without a writer, neither blocks the open nor the first read, and a
// device is not read. Each call runs in a child under a watchdog.
TEST(BmpSpecialName, FailsWithFileOpenWithoutWaiting)
{
    expect_each_refused_at_once(gx_bmp_open, gx_bmp_close);
}

// Files the process may read load whatever else it may not do with them;
// files it may not read fail with 6. Each load runs in a child with a
// watchdog (an open that waited, for a FIFO without a writer, ends it); as
// root, to whom permissions do not apply, the child gives up root first.
TEST_F(BmpFile, PermissionsDecideOnlyByReading)
{
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const struct {
        const char *what;
        mode_t mode;
        bool fifo;
        int code; // GX_OK: loads
    } cases[] = {
        {"read_only", 0444, false, GX_OK},
        {"owner_read_only", 0400, false, GX_OK},
        {"write_only", 0200, false, GX_ERR_FILE_OPEN},
        {"no_permission", 0000, false, GX_ERR_FILE_OPEN},
        {"read_only_fifo_without_writer", 0444, true, GX_ERR_FILE_OPEN},
    };
    const bool root = geteuid() == 0;
    constexpr int kUnbound = 99;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.file(c.what);
        if (c.fifo) {
            ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
        } else {
            write_file(file, bmp_file(plain24()));
        }
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        if (root) {
            ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(20);
            // Giving up root makes /proc/self unreadable unless the process
            // is marked dumpable again; the descriptor count needs it.
            if (root &&
                (setgid(65534) != 0 || setuid(65534) != 0 || prctl(PR_SET_DUMPABLE, 1) != 0))
                _exit(100);
            if (access(file.c_str(), W_OK) == 0 && (c.mode & 0222) == 0)
                _exit(kUnbound);
            const int descriptors = open_descriptor_count();
            gx_error_code = GX_OK;
            gx_dc *dc = gx_bmp_open(file.c_str());
            const int result = dc == nullptr                             ? gx_error_code
                               : dc->width == 2 && dc->pixels[0] == 0x55 ? GX_OK
                                                                         : 101;
            gx_bmp_close(dc);
            _exit(descriptors < 0 || open_descriptor_count() != descriptors ? 102 : result);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the child hung or crashed";
        if (WEXITSTATUS(status) == kUnbound)
            GTEST_SKIP() << "file permissions do not bind this process";
        EXPECT_EQ(WEXITSTATUS(status), c.code);
    }
}

// A file cut at any length either fails with the code of the part it lost
// or loads with the missing pixel data read as zero.
TEST_F(BmpFile, FileCutAnywhere)
{
    BmpParts s;
    s.width = 3, s.height = 2, s.bit_count = 8;
    s.palette = palette_of({kRed, kGreen, kBlue, kBlack});
    s.data = {1, 2, 3, 0, 3, 2, 1, 0};
    const Bytes full = bmp_file(s);
    for (size_t length = 0; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        const Bytes cut = first(full, length);
        if (length < 54) {
            expect_failure(cut, GX_ERR_NOT_BMP);
        } else if (length < 70) {
            expect_failure(cut, GX_ERR_PALETTE);
        } else {
            ContextPtr dc = open(cut);
            ASSERT_NE(dc, nullptr);
            Bytes expected(8, 0);
            const Bytes provided = first(full, length);
            std::copy(provided.begin() + 70, provided.end(), expected.begin());
            EXPECT_EQ(Bytes(dc->pixels, dc->pixels + 8), expected);
        }
    }
}

TEST_F(BmpFile, RunLengthFileCutAnywhere)
{
    const Bytes codes = {3, 1, 0, 0, 0, 3, 1, 2, 3, 0, 0, 0, 1, 2, 0, 1};
    const Bytes full = bmp_file(rle8(3, 3, codes));
    const size_t data_start = 54 + 16;
    for (size_t length = data_start; length <= full.size(); ++length) {
        SCOPED_TRACE(length);
        ContextPtr dc = open(first(full, length));
        ASSERT_NE(dc, nullptr);
        const size_t kept = length - data_start;
        EXPECT_EQ(dc->file_header.data_size, kept);
        EXPECT_EQ(Bytes(dc->rle_data, dc->rle_data + kept), first(codes, kept));
        all_pixels(dc.get()); // every pixel readable
    }
    // The whole stream: rows of 3 pixels, stride 4.
    ContextPtr dc = open(full);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(Bytes(dc->pixels, dc->pixels + 12), (Bytes{1, 1, 1, 0, 1, 2, 3, 0, 2, 0, 0, 0}));
}

} // namespace
