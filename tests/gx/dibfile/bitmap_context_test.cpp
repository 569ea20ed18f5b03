// Building, setting up and releasing bitmap contexts.
#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "gx/dibfile/dibfile_internal.h"
#include "tests/gx/pixel_checks.h"
#include "tests/gx/test_files.h"
#include "tests/gx/context_ptr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>

using namespace dibfile;
using namespace gxtest;
using namespace image_writers;

namespace {

// Masked depths keep the red, green and blue masks as three 32-bit words at the start of palette.
// The word is copied out in host byte order rather than read through a cast pointer.
uint32_t mask_at(const gx_dc *dc, int channel)
{
    uint32_t m;
    std::memcpy(&m, dc->palette + 4 * channel, 4);
    return m;
}

struct LayoutCase {
    int32_t width, height, bpp, palette_count;
    int32_t stride, image_size;
};

class CreateLayout : public ::testing::TestWithParam<LayoutCase> {};

// Beyond the sizes, create mirrors them into file_header, leaves compression at 0, sets data_size
// to image_size, and holds no compressed data.
TEST_P(CreateLayout, FillsSizesAndHeader)
{
    const LayoutCase &c = GetParam();
    ContextPtr dc(gx_bmp_create(c.width, c.height, c.bpp, c.palette_count));
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->width, c.width);
    EXPECT_EQ(dc->height, c.height);
    EXPECT_EQ(dc->stride, c.stride);
    EXPECT_EQ(dc->image_size, c.image_size);
    EXPECT_EQ(dc->pixel_count, c.width * c.height);
    EXPECT_EQ(dc->bpp, c.bpp);
    EXPECT_EQ(dc->palette_count, c.palette_count);
    EXPECT_EQ(dc->file_header.bmp_width, c.width);
    EXPECT_EQ(dc->file_header.bmp_height, c.height);
    EXPECT_EQ(dc->file_header.bit_count, c.bpp);
    EXPECT_EQ(dc->file_header.compression, 0u);
    EXPECT_EQ(dc->file_header.data_size, static_cast<uint32_t>(c.image_size));
    EXPECT_EQ(dc->rle_data, nullptr);
}

// Stride is width × bpp bits rounded up to whole bytes, then up to a multiple of 4, and image_size
// is stride × height. For example, 33 pixels at 1 bit take 5 bytes, giving a stride of 8, and 3
// pixels at 24 bits take 9 bytes, giving 12. A palette on a 24-bit depth is accepted.
INSTANTIATE_TEST_SUITE_P(
    Strides, CreateLayout,
    ::testing::Values(LayoutCase{5, 2, 16, 0, 12, 24}, LayoutCase{7, 3, 1, 2, 4, 12},
                      LayoutCase{10, 1, 1, 0, 4, 4}, LayoutCase{33, 2, 1, 0, 8, 16},
                      LayoutCase{3, 1, 24, 0, 12, 12}, LayoutCase{5, 1, 16, 0, 12, 12},
                      LayoutCase{3, 2, 4, 16, 4, 8}, LayoutCase{4, 4, 8, 256, 4, 16},
                      LayoutCase{2, 3, 32, 0, 8, 24}, LayoutCase{1, 1, 24, 4, 4, 4}));

// A 24-bit context starts with a white foreground, a black background, zeroed core words, bits
// aliasing pixels, no palette, and release_dc in the release slot.
TEST(CreateContext, SetsKindColoursSlotsAndZeroedPixels)
{
    ContextPtr dc(gx_bmp_create(3, 2, 24, 0));
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->kind, GX_KIND_BITMAP);
    EXPECT_EQ(dc->core_word1, 0u);
    EXPECT_EQ(dc->core_word2, 0u);
    EXPECT_EQ(dc->core_word3, 0u);
    const gx_rgba white = {255, 255, 255, 255}, black = {0, 0, 0, 255};
    EXPECT_EQ(std::memcmp(&dc->fg_color, &white, 4), 0);
    EXPECT_EQ(std::memcmp(&dc->bg_color, &black, 4), 0);
    EXPECT_EQ(dc->release, &release_dc);
    EXPECT_EQ(dc->bits, dc->pixels);
    EXPECT_EQ(dc->palette, nullptr);
    for (const Rgb &c : all_pixels(dc.get()))
        EXPECT_EQ(c, (Rgb{0, 0, 0}));
}

// At 16 bits the default masks are 5-5-5 and at 32 bits they are 8-8-8. The masks occupy palette
// while palette_count stays 0, and the shifts and widths come from those masks.
TEST(CreateContext, MaskedDepthsGetDefaultMasks)
{
    struct {
        int32_t bpp;
        uint32_t masks[3];
        int32_t shifts[3]; // red, green, blue
        int32_t bits;
    } const cases[] = {
        {16, {0x7C00, 0x03E0, 0x001F}, {10, 5, 0}, 5},
        {32, {0x00FF0000, 0x0000FF00, 0x000000FF}, {16, 8, 0}, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bpp);
        ContextPtr dc(gx_bmp_create(5, 2, c.bpp, 0));
        ASSERT_NE(dc, nullptr);
        ASSERT_NE(dc->palette, nullptr);
        EXPECT_EQ(dc->palette_count, 0);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(mask_at(dc.get(), channel), c.masks[channel]);
        EXPECT_EQ(dc->red_shift, c.shifts[0]);
        EXPECT_EQ(dc->green_shift, c.shifts[1]);
        EXPECT_EQ(dc->blue_shift, c.shifts[2]);
        EXPECT_EQ(dc->red_bits, c.bits);
        EXPECT_EQ(dc->green_bits, c.bits);
        EXPECT_EQ(dc->blue_bits, c.bits);
    }
}

// All 256 entries start zeroed, so index 200 reads black until the caller writes bytes 800 to 802,
// which are stored blue, green, red.
TEST(CreateContext, PaletteStartsBlackForTheCallerToFill)
{
    ContextPtr dc(gx_bmp_create(4, 4, 8, 256));
    ASSERT_NE(dc, nullptr);
    std::memset(dc->pixels, 0xC8, static_cast<size_t>(dc->image_size)); // index 200
    for (const Rgb &c : all_pixels(dc.get()))
        EXPECT_EQ(c, (Rgb{0, 0, 0}));
    dc->palette[200 * 4 + 0] = 30; // blue
    dc->palette[200 * 4 + 1] = 20; // green
    dc->palette[200 * 4 + 2] = 10; // red
    EXPECT_EQ(pixel_at(dc.get(), 3, 3), (Rgb{10, 20, 30}));
}

// Every value an indexed pixel can hold has a palette entry to read, even
// beyond palette_count and without any palette: those read black.
TEST(CreateContext, IndexedPixelsBeyondThePaletteReadBlack)
{
    struct {
        int32_t bpp, palette_count;
        uint8_t byte; // every pixel byte
    } const cases[] = {
        {8, 0, 0xFF}, {8, 2, 0xC8}, {4, 0, 0xFF}, {4, 3, 0xEE}, {1, 0, 0xFF}, {1, 1, 0xFF},
    };
    // For example, byte 0xC8 is index 200 with only 2 entries, and 0xEE at 4 bits is index 14 with
    // 3 entries. All of them must read black.
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bpp << " bits, " << c.palette_count << " entries");
        ContextPtr dc(gx_bmp_create(8, 2, c.bpp, c.palette_count));
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(dc->palette_count, c.palette_count);
        std::memset(dc->pixels, c.byte, static_cast<size_t>(dc->image_size));
        for (const Rgb &colour : all_pixels(dc.get()))
            EXPECT_EQ(colour, (Rgb{0, 0, 0}));
    }
}

TEST(CreateContext, IndexedPaletteKeepsTheCallersEntries)
{
    // A 4-bit context with 2 entries, where only entry 1 is filled. The right pixel's index 15
    // lies beyond the entries and reads black.
    ContextPtr dc(gx_bmp_create(2, 1, 4, 2));
    ASSERT_NE(dc, nullptr);
    dc->palette[4 + 0] = 3; // entry 1: blue, green, red
    dc->palette[4 + 1] = 2;
    dc->palette[4 + 2] = 1;
    dc->pixels[0] = 0x1F; // left pixel 1, right pixel 15
    EXPECT_EQ(pixel_at(dc.get(), 0, 0), (Rgb{1, 2, 3}));
    EXPECT_EQ(pixel_at(dc.get(), 1, 0), (Rgb{0, 0, 0}));
}

// Arguments for a create call that must fail, and the code it must leave in gx_error_code.
struct FailureCase {
    const char *what;
    int32_t width, height, bpp, palette_count;
    int code;
};

// Printed by name: the raw bytes GoogleTest would print otherwise include the
// struct's padding, which valgrind reports as uninitialised.
void PrintTo(const FailureCase &c, std::ostream *out)
{
    *out << c.what;
}

class CreateFailure : public ::testing::TestWithParam<FailureCase> {};

// The code is cleared first so that only this call can set it.
TEST_P(CreateFailure, ReturnsNullWithCode)
{
    const FailureCase &c = GetParam();
    gx_error_code = GX_OK;
    EXPECT_EQ(gx_bmp_create(c.width, c.height, c.bpp, c.palette_count), nullptr);
    EXPECT_EQ(gx_error_code, c.code);
}

// gx_given_bmp_mastering takes ownership of a calloc'd record and must free it when it fails,
// since the test never frees it.
TEST_P(CreateFailure, FreesTheCallersRecord)
{
    const FailureCase &c = GetParam();
    auto *record = static_cast<gx_dc *>(std::calloc(1, sizeof(gx_dc)));
    ASSERT_NE(record, nullptr);
    gx_error_code = GX_OK;
    // The sanitizer build reports the record if it is not freed.
    EXPECT_EQ(gx_given_bmp_mastering(record, c.width, c.height, c.bpp, c.palette_count), nullptr);
    EXPECT_EQ(gx_error_code, c.code);
}

// Masked depths with a palette give GX_ERR_PALETTE. Unsupported depths give GX_ERR_DEPTH even when
// a palette is asked for. Size and palette limits give GX_ERR_NO_MEMORY. 16384 × 16385 at 8 bits
// is one row past the largest accepted buffer.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreateFailure,
    ::testing::Values(
        FailureCase{"masks_with_palette_16", 8, 8, 16, 3, GX_ERR_PALETTE},
        FailureCase{"masks_with_palette_32", 8, 8, 32, 1, GX_ERR_PALETTE},
        FailureCase{"depth_12", 4, 4, 12, 0, GX_ERR_DEPTH},
        FailureCase{"depth_0", 4, 4, 0, 0, GX_ERR_DEPTH},
        FailureCase{"depth_negative", 4, 4, -8, 0, GX_ERR_DEPTH},
        FailureCase{"depth_2", 4, 4, 2, 0, GX_ERR_DEPTH},
        FailureCase{"depth_12_with_palette", 4, 4, 12, 5, GX_ERR_DEPTH},
        FailureCase{"width_0", 0, 4, 8, 0, GX_ERR_NO_MEMORY},
        FailureCase{"height_0", 4, 0, 8, 0, GX_ERR_NO_MEMORY},
        FailureCase{"width_negative", -4, 4, 8, 0, GX_ERR_NO_MEMORY},
        FailureCase{"height_negative", 4, -1, 24, 0, GX_ERR_NO_MEMORY},
        FailureCase{"width_over_limit", GX_MAX_DIMENSION + 1, 1, 8, 0, GX_ERR_NO_MEMORY},
        FailureCase{"height_over_limit", 1, GX_MAX_DIMENSION + 1, 8, 0, GX_ERR_NO_MEMORY},
        // 32768 x 32769 x 1 byte wraps 32-bit arithmetic to 32768 bytes.
        FailureCase{"product_wraps", 32768, 32769, 8, 0, GX_ERR_NO_MEMORY},
        FailureCase{"buffer_over_limit", 16384, 16385, 8, 0, GX_ERR_NO_MEMORY},
        FailureCase{"buffer_gigabytes", 30000, 30000, 32, 0, GX_ERR_NO_MEMORY},
        FailureCase{"palette_over_limit", 4, 4, 8, GX_MAX_PALETTE_ENTRIES + 1, GX_ERR_NO_MEMORY},
        FailureCase{"palette_huge", 4, 4, 8, INT32_MAX, GX_ERR_NO_MEMORY}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.what); });

TEST(CreateContext, LargestAcceptedSizeIsTheLimit)
{
    // 16384 rows of 16384 bytes are exactly GX_MAX_PIXEL_BYTES; the zeroed
    // buffer costs no memory until it is touched.
    ContextPtr dc(gx_bmp_create(16384, 16384, 8, 0));
    ASSERT_NE(dc, nullptr);
    // 16384 × 16384 is 268435456 bytes, compared as unsigned because image_size is signed.
    EXPECT_EQ(static_cast<uint32_t>(dc->image_size), GX_MAX_PIXEL_BYTES);
}

// The caller's record itself is returned as the result. Six 8-bit pixels round up to a stride of
// 8.
TEST(CreateContext, GivenRecordIsTheResult)
{
    auto *record = static_cast<gx_dc *>(std::calloc(1, sizeof(gx_dc)));
    ASSERT_NE(record, nullptr);
    ContextPtr dc(gx_given_bmp_mastering(record, 6, 4, 8, 128));
    ASSERT_EQ(dc.get(), record);
    EXPECT_EQ(dc->palette_count, 128);
    EXPECT_EQ(dc->stride, 8);
}

// Both the public close and the release function accept null.
TEST(CloseContext, NullIsIgnored)
{
    gx_bmp_close(nullptr);
    release_dc(nullptr);
}

TEST(CloseContext, ReleaseSlotFreesEverything)
{
    // The release slot must free rle_data along with the rest of the context, because the test
    // frees nothing itself.
    gx_dc *dc = gx_bmp_create(3, 3, 8, 16);
    ASSERT_NE(dc, nullptr);
    dc->rle_data = static_cast<uint8_t *>(std::malloc(10)); // as the reader keeps it
    dc->release(dc); // the sanitizer build reports anything left behind
}

// With no palette asked for, set_header keeps the existing palette_count, allocates no palette and
// returns 0. Four 8-bit pixels give a stride of 4 and two rows give data_size 8.
TEST(SetHeader, KeepsPaletteCountWhenNoneAsked)
{
    gx_dc dc{};
    dc.palette_count = 7;
    EXPECT_EQ(set_header(&dc, 4, 2, 8, 0), 0);
    EXPECT_EQ(dc.palette_count, 7);
    EXPECT_EQ(dc.palette, nullptr);
    EXPECT_EQ(dc.stride, 4);
    EXPECT_EQ(dc.file_header.data_size, 8u);
}

// The low 16 bits of 0x10018 are 0x18, which is 24, so four pixels take 12 bytes.
TEST(SetHeader, TakesTheLow16BitsOfTheDepth)
{
    gx_dc dc{};
    EXPECT_EQ(set_header(&dc, 4, 2, 0x10018, 0), 0);
    EXPECT_EQ(dc.file_header.bit_count, 24);
    EXPECT_EQ(dc.stride, 12);
}

// The size is refused before any palette for the 4 requested entries is allocated.
TEST(SetHeader, RefusesSizesOutsideTheLimits)
{
    gx_dc dc{};
    EXPECT_EQ(set_header(&dc, 32768, 32769, 8, 4), GX_ERR_NO_MEMORY);
    EXPECT_EQ(dc.palette, nullptr); // nothing allocated for a refused size
}

// set_error_code stores the code, releases the context and closes the file, which brings the
// descriptor count back. With a null context and a null file it only stores the code.
TEST(SetErrorCode, StoresCodeReleasesAndCloses)
{
    TempDir dir;
    write_file(dir.file("f"), {1, 2, 3});
    const int before = open_descriptor_count();
    FILE *file = std::fopen(dir.file("f").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    gx_dc *dc = gx_bmp_create(2, 2, 8, 4);
    ASSERT_NE(dc, nullptr);
    gx_error_code = GX_OK;
    set_error_code(dc, file, GX_ERR_PALETTE);
    EXPECT_EQ(gx_error_code, GX_ERR_PALETTE);
    EXPECT_EQ(open_descriptor_count(), before);

    set_error_code(nullptr, nullptr, GX_ERR_NO_MEMORY);
    EXPECT_EQ(gx_error_code, GX_ERR_NO_MEMORY);
}

struct BoffsetCase {
    uint32_t masks[3];
    int32_t shifts[3];
    int32_t bits[3];
};

// The shift is the position of the lowest set bit, and the width spans from there to the highest
// set bit. For example, 0xA00 has bits 9 and 11 set, giving a shift of 9 and a width of 3. An
// all-zero mask gives a shift of 32 and a width of 0.
TEST(CalculateBoffset, DerivesShiftsAndBitsFromMasks)
{
    const BoffsetCase cases[] = {
        {{0xF800, 0x07E0, 0x001F}, {11, 5, 0}, {5, 6, 5}},
        {{0x7C00, 0x03E0, 0x001F}, {10, 5, 0}, {5, 5, 5}},
        {{0x00FF0000, 0x0000FF00, 0x000000FF}, {16, 8, 0}, {8, 8, 8}},
        {{0, 0, 0}, {32, 32, 32}, {0, 0, 0}},
        {{0x3FF00000, 0x000FFC00, 0x000003FF}, {20, 10, 0}, {10, 10, 10}},
        {{0x80000000, 0xFFFFFFFF, 0x00000A00}, {31, 0, 9}, {1, 32, 3}},
    };
    for (const BoffsetCase &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << std::hex << c.masks[0] << " " << c.masks[1] << " " << c.masks[2]);
        gx_dc dc{};
        // The three masks are laid out as a 12-byte palette in host byte order, the same layout
        // create uses.
        uint8_t palette[12];
        std::memcpy(palette, c.masks, sizeof palette);
        dc.palette = palette;
        calculate_boffset(&dc);
        EXPECT_EQ(dc.red_shift, c.shifts[0]);
        EXPECT_EQ(dc.green_shift, c.shifts[1]);
        EXPECT_EQ(dc.blue_shift, c.shifts[2]);
        EXPECT_EQ(dc.red_bits, c.bits[0]);
        EXPECT_EQ(dc.green_bits, c.bits[1]);
        EXPECT_EQ(dc.blue_bits, c.bits[2]);
    }
}

} // namespace
