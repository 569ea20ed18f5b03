// The per-depth operations: pixel addressing and formats, colour
// conversions, 16-bit drawing and the notices of the unfinished operations.
#include "gx/dibfile/dibfile.h"
#include "gx/dibfile/dibfile_internal.h"
#include "tests/gx/pixel_checks.h"
#include "tests/gx/test_files.h"

#include "tests/gx/context_ptr.h"
#include "tests/support/stdout_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace dibfile;
using namespace gxtest;
using namespace image_writers;

namespace {

// Creates a context through gx_bmp_create. A null result is only recorded as a failed expectation
// and is still returned, so the test goes on.
ContextPtr make(int32_t width, int32_t height, int32_t bpp, int32_t palette_count = 0)
{
    ContextPtr dc(gx_bmp_create(width, height, bpp, palette_count));
    EXPECT_NE(dc, nullptr);
    return dc;
}

// Palette entries take four bytes each, stored blue, green, red, and the fourth byte is left as it
// was. For example, index 2 writes bytes 8, 9 and 10.
void set_entry(gx_dc *dc, int index, Rgb c)
{
    dc->palette[4 * index + 0] = c.blue;
    dc->palette[4 * index + 1] = c.green;
    dc->palette[4 * index + 2] = c.red;
}

// Copies all image_size bytes, row padding included, so comparing two snapshots also catches
// writes into the padding.
std::vector<uint8_t> snapshot(const gx_dc *dc)
{
    return std::vector<uint8_t>(dc->pixels, dc->pixels + dc->image_size);
}

// Reads the 16-bit word of image pixel (x, y) in host byte order. Image rows are flipped, so (2,
// 1) in a 3 x 2 context is buffer row 0, byte 4. memcpy is used so no alignment is assumed.
uint16_t word16_at(const gx_dc *dc, int32_t x, int32_t y)
{
    uint16_t w;
    std::memcpy(&w, dc->pixels + (dc->height - 1 - y) * dc->stride + 2 * x, 2);
    return w;
}

constexpr gx_rgba kOrange = {255, 128, 0, 255};
// Each channel keeps its top 5 bits: 255 becomes 31 << 3 = 248, 128 becomes 16 << 3 = 128, and 0
// stays 0.
const Rgb kOrangeRead = {248, 128, 0}; // through 5-5-5

// Row y of the image is buffer row height - 1 - y.
TEST(PixelAddressing, TopRowIsTheLastRowInTheBuffer)
{
    // Buffer byte 0 is buffer row 0, which is image row 2. Byte 2 * stride + 2 is the last buffer
    // row, so image row 0, x 2.
    ContextPtr dc = make(3, 3, 8, 4);
    set_entry(dc.get(), 1, {10, 0, 0});
    set_entry(dc.get(), 2, {20, 0, 0});
    dc->pixels[0] = 1;                  // first buffer row, x 0
    dc->pixels[2 * dc->stride + 2] = 2; // last buffer row, x 2
    EXPECT_EQ(pixel_at(dc.get(), 0, 2), (Rgb{10, 0, 0}));
    EXPECT_EQ(pixel_at(dc.get(), 2, 0), (Rgb{20, 0, 0}));
    // An untouched pixel holds index 0 and is expected to read as black.
    EXPECT_EQ(pixel_at(dc.get(), 0, 0), (Rgb{0, 0, 0}));
}

// Indexed pixels fill each byte from its most significant bits. At 1 bit, x 9 is bit 6 of byte 1,
// so 0x40. At 4 bits, x 2 is the high nibble of byte 1 and x 3 is its low nibble.
TEST(PixelAddressing, IndexedBitsWithinTheirByte)
{
    const Rgb ink = {1, 2, 3};
    struct {
        int32_t bpp, x;
        int byte;        // byte of the row
        uint8_t pattern; // that selects index 1 at x only
    } const cases[] = {
        {1, 9, 1, 0x40}, {1, 0, 0, 0x80}, {1, 7, 0, 0x01}, {1, 15, 1, 0x01},
        {4, 3, 1, 0x01}, {4, 2, 1, 0x10}, {4, 0, 0, 0x10}, {8, 5, 5, 0x01},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bpp << " bits, x " << c.x);
        // The context is 16 x 2, so buffer row 1 (offset stride) is image row 0 and buffer row 0
        // stays zero.
        ContextPtr dc = make(16, 2, c.bpp, 2);
        set_entry(dc.get(), 1, ink);
        dc->pixels[dc->stride + c.byte] = c.pattern; // image row 0
        for (int32_t x = 0; x < 16; ++x)
            EXPECT_EQ(pixel_at(dc.get(), x, 0), x == c.x ? ink : (Rgb{0, 0, 0})) << "x " << x;
        // Image row 1 must not pick up the pattern written for row 0.
        EXPECT_EQ(pixel_at(dc.get(), c.x, 1), (Rgb{0, 0, 0}));
    }
}

// The default masks are 5-5-5 at 16 bits, where bit 15 is ignored, and 8-8-8 at 32 bits, where the
// top byte is ignored. For example, 0x0421 has 1 in every channel, giving 8, 8, 8. 0x80402010
// gives red 0x40 = 64, green 32 and blue 16.
TEST(PixelFormats, MaskedWordsWithDefaultMasks)
{
    struct {
        int32_t bpp;
        uint32_t word;
        Rgb expected;
    } const cases[] = {
        {16, 0x7FFF, {248, 248, 248}}, {16, 0x0000, {0, 0, 0}},
        {16, 0x7C00, {248, 0, 0}},     {16, 0x03E0, {0, 248, 0}},
        {16, 0x001F, {0, 0, 248}},     {16, 0x8000, {0, 0, 0}},
        {16, 0x0421, {8, 8, 8}},       {32, 0x80402010, {64, 32, 16}},
        {32, 0xFF000000, {0, 0, 0}},   {32, 0x00FFFFFF, {255, 255, 255}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bpp << " bits, 0x" << std::hex << c.word);
        ContextPtr dc = make(2, 1, c.bpp);
        // Stores the word as pixel x 1, which starts bpp / 8 bytes into the row.
        std::memcpy(dc->pixels + c.bpp / 8, &c.word, static_cast<size_t>(c.bpp / 8)); // x 1
        EXPECT_EQ(pixel_at(dc.get(), 1, 0), c.expected);
    }
}

// Channels decode with whatever masks the context carries, wider ones by
// their top 8 bits.
TEST(PixelFormats, MaskedWordsWithOtherMasks)
{
    struct {
        int32_t bpp;
        uint32_t masks[3];
        uint32_t word;
        Rgb expected;
    } const cases[] = {
        {16, {0xF800, 0x07E0, 0x001F}, 0xFFFF, {248, 252, 248}},
        {16, {0xF800, 0x07E0, 0x001F}, 0x0820, {8, 4, 0}},
        {32, {0x3FF00000, 0x000FFC00, 0x000003FF}, 0x3FFFFFFF, {255, 255, 255}},
        {32, {0x3FF00000, 0x000FFC00, 0x000003FF}, 0x20000403, {128, 0, 0}},
        {32, {0x000000FF, 0x0000FF00, 0x00FF0000}, 0x00112233, {0x33, 0x22, 0x11}},
        {32, {0xFFFFFFFF, 0, 0}, 0xABCDEF01, {0xAB, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bpp << " bits, 0x" << std::hex << c.word);
        ContextPtr dc = make(1, 1, c.bpp);
        std::memcpy(dc->palette, c.masks, sizeof c.masks);
        // The masks are written first and calculate_boffset runs afterwards on the same context,
        // the order every mask change in these tests follows before a pixel is read or written.
        calculate_boffset(dc.get());
        std::memcpy(dc->pixels, &c.word, static_cast<size_t>(c.bpp / 8));
        EXPECT_EQ(pixel_at(dc.get(), 0, 0), c.expected);
    }
}

// b16_color packs the top 5 bits of each channel as red << 10 | green << 5 | blue and ignores
// alpha. For example, {255, 128, 0} gives 31 << 10 | 16 << 5 = 0x7E00. b24_color packs the full
// bytes as red, green, blue.
TEST(ColourConversion, SixteenAndTwentyFourBits)
{
    struct {
        gx_rgba colour;
        uint16_t v16;
        uint32_t v24;
    } const cases[] = {
        {{255, 128, 0, 255}, 0x7E00, 0xFF8000}, {{255, 255, 255, 0}, 0x7FFF, 0xFFFFFF},
        {{0, 0, 0, 255}, 0x0000, 0x000000},     {{7, 8, 15, 9}, 0x0021, 0x07080F},
        {{1, 2, 3, 0}, 0x0000, 0x010203},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(b16_color(c.colour), c.v16);
        EXPECT_EQ(b24_color(c.colour), c.v24);
    }
}

TEST(SetPixel, SixteenBitsStoresFiveFiveFiveWhateverTheAlpha)
{
    ContextPtr dc = make(3, 2, 16);
    // Each pass paints white and then black again, so the next alpha's write is seen against a
    // changed pixel.
    for (uint8_t alpha : {0, 1, 255}) {
        b16_set_pixel(dc.get(), 2, 1, {255, 255, 255, alpha});
        EXPECT_EQ(word16_at(dc.get(), 2, 1), 0x7FFF);
        EXPECT_EQ(pixel_at(dc.get(), 2, 1), (Rgb{248, 248, 248}));
        b16_set_pixel(dc.get(), 2, 1, {0, 0, 0, alpha});
    }
    // 5-5-5 even when the context reads 5-6-5.
    const uint32_t masks565[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(dc->palette, masks565, sizeof masks565);
    calculate_boffset(dc.get());
    // The stored word is 0x7E00, the 5-5-5 value, not a 5-6-5 packing of the same colour.
    dc->set_pixel(dc.get(), 0, 0, kOrange);
    EXPECT_EQ(word16_at(dc.get(), 0, 0), 0x7E00);
}

TEST(SetPixel, TwentyFourBitsStoresBlueGreenRed)
{
    ContextPtr dc = make(3, 2, 24);
    dc->set_pixel(dc.get(), 1, 0, {1, 2, 3, 0});
    // Pixel x 1 starts at byte 3, with its bytes stored blue, green, red.
    const uint8_t *p = dc->pixels + dc->stride + 3; // image row 0 is buffer row 1
    EXPECT_EQ(std::vector<uint8_t>(p, p + 3), (std::vector<uint8_t>{3, 2, 1}));
    EXPECT_EQ(pixel_at(dc.get(), 1, 0), (Rgb{1, 2, 3}));
    EXPECT_EQ(pixel_at(dc.get(), 0, 0), (Rgb{0, 0, 0}));
}

// With alpha 0, clear writes nothing at all, checked byte for byte.
TEST(Clear16, AlphaZeroLeavesEveryPixel)
{
    ContextPtr dc = make(5, 3, 16);
    dc->set_pixel(dc.get(), 4, 2, kOrange);
    const std::vector<uint8_t> before = snapshot(dc.get());
    dc->clear(dc.get(), {255, 255, 255, 0});
    EXPECT_EQ(snapshot(dc.get()), before);
}

TEST(Clear16, AnyOtherAlphaPaintsEveryPixelAndNoPadding)
{
    for (uint8_t alpha : {1, 128, 255}) {
        SCOPED_TRACE(int(alpha));
        // Five pixels take 10 bytes, which rounds up to a 12-byte stride; bytes 10 and 11 of each
        // row are padding.
        ContextPtr dc = make(5, 3, 16); // stride 12: 2 padding bytes per row
        // Filling every byte with 0xAB makes any pixel or padding byte that clear skips easy to
        // spot.
        std::memset(dc->pixels, 0xAB, static_cast<size_t>(dc->image_size));
        dc->clear(dc.get(), {255, 128, 0, alpha});
        for (const Rgb &c : all_pixels(dc.get()))
            EXPECT_EQ(c, kOrangeRead);
        for (int32_t row = 0; row < dc->height; ++row) {
            EXPECT_EQ(dc->pixels[row * dc->stride + 10], 0xAB);
            EXPECT_EQ(dc->pixels[row * dc->stride + 11], 0xAB);
        }
    }
}

// Which pixels of a 4 x 4 context a 16-bit line paints, top row first.
struct LineCase {
    // The name also serves as the printed form and as the instantiated test name.
    const char *what;
    bool horizontal;
    // For hline, fixed is y and the pixels run from x from to x to. For vline, fixed is x and the
    // pixels run from y from to y to.
    int32_t fixed, from, to;
    // Holds 16 characters, row by row with the top row first, so index y * 4 + x.
    const char *painted; // '#' painted, '.' untouched
};

// Printed by name: the raw bytes GoogleTest would print otherwise include the
// struct's padding, which valgrind reports as uninitialised.
void PrintTo(const LineCase &c, std::ostream *out)
{
    *out << c.what;
}

class Lines16 : public ::testing::TestWithParam<LineCase> {};

// Both ends of a line are painted, and a line whose from lies past its to paints nothing.
TEST_P(Lines16, PaintExactlyTheirPixels)
{
    const LineCase &c = GetParam();
    ContextPtr dc = make(4, 4, 16);
    if (c.horizontal)
        dc->hline(dc.get(), c.from, c.to, c.fixed, kOrange);
    else
        dc->vline(dc.get(), c.fixed, c.from, c.to, kOrange);
    std::string painted;
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            painted += pixel_at(dc.get(), x, y) == kOrangeRead ? '#' : '.';
    EXPECT_EQ(painted, c.painted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Lines16,
    ::testing::Values(LineCase{"hline_full", true, 1, 0, 3, "....####........"},
                      LineCase{"hline_part", true, 3, 1, 2, ".............##."},
                      LineCase{"hline_one", true, 0, 3, 3, "...#............"},
                      LineCase{"hline_backwards", true, 2, 3, 1, "................"},
                      LineCase{"vline_full", false, 2, 0, 3, "..#...#...#...#."},
                      LineCase{"vline_part", false, 0, 1, 2, "....#...#......."},
                      LineCase{"vline_one", false, 3, 3, 3, "...............#"},
                      LineCase{"vline_backwards", false, 1, 2, 1, "................"}),
    [](const ::testing::TestParamInfo<LineCase> &info) { return std::string(info.param.what); });

// The unfinished operations print their notice (EUC-KR prefix) and change
// no pixel; the 4-bit set_pixel prints nothing. Each call goes through a
// slot of a context made by gx_bmp_create: with the pixel tests above,
// which read and write through the slots too, this shows that every depth
// got its own operations.
enum class Slot { kClear, kSetPixel, kHline, kVline };

struct NoticeCase {
    int32_t bpp;
    Slot op;
    std::vector<const char *> names; // one notice line each
};

// The fixed prefix bytes are followed by "dibfile -> ", the operation's name and a newline.
std::string notice(const char *name)
{
    return std::string("\xB1\xB8\xC7\xF6\xC7\xD8\xBE\xDF\x20\xC7\xD4\x3A\x20") + "dibfile -> " +
           name + "\n";
}

// A line of names means the call prints them in that order. hline at 4 and 8 bits prints its own
// notice and then the colour conversion's. 16 bits and the 24-bit set_pixel do not appear because
// their operations work.
TEST(UnfinishedOperations, PrintTheirExactNoticeAndChangeNothing)
{
    const NoticeCase cases[] = {
        {1, Slot::kClear, {"b1_clear"}},
        {1, Slot::kSetPixel, {"b1_set_pixel"}},
        {1, Slot::kHline, {"b1_hline"}},
        {1, Slot::kVline, {"b1_vline"}},
        {4, Slot::kClear, {"b4_clear"}},
        {4, Slot::kSetPixel, {}},
        {4, Slot::kHline, {"b4_hline", "b4_color"}},
        {4, Slot::kVline, {"b4_vline"}},
        {8, Slot::kClear, {"b8_clear"}},
        {8, Slot::kSetPixel, {"b8_set_pixel"}},
        {8, Slot::kHline, {"b8_hline", "b8_color"}},
        {8, Slot::kVline, {"b8_vline"}},
        {24, Slot::kClear, {"b24_clear"}},
        {24, Slot::kHline, {"b24_hline"}},
        {24, Slot::kVline, {"b24_vline"}},
        {32, Slot::kClear, {"b32_clear"}},
        {32, Slot::kSetPixel, {"b32_set_pixel"}},
        {32, Slot::kHline, {"b32_hline"}},
        {32, Slot::kVline, {"b32_vline"}},
    };
    for (const NoticeCase &c : cases) {
        // The indexed depths get a two-entry palette; 24 and 32 bits get none.
        ContextPtr dc = make(4, 4, c.bpp, c.bpp <= 8 ? 2 : 0);
        const std::vector<uint8_t> before = snapshot(dc.get());
        std::string expected;
        for (const char *name : c.names)
            expected += notice(name);
        SCOPED_TRACE(::testing::Message() << c.bpp << " bits, slot " << static_cast<int>(c.op));

        // Capturing starts only after the context and the expected text are ready, so the captured
        // text holds just the slot call's output.
        StdoutCapture capture;
        switch (c.op) {
        case Slot::kClear:
            dc->clear(dc.get(), kOrange);
            break;
        case Slot::kSetPixel:
            dc->set_pixel(dc.get(), 1, 1, kOrange);
            break;
        case Slot::kHline:
            dc->hline(dc.get(), 0, 3, 1, kOrange);
            break;
        case Slot::kVline:
            dc->vline(dc.get(), 1, 0, 3, kOrange);
            break;
        }
        EXPECT_EQ(capture.text(), expected);
        // Besides printing, the call must leave every buffer byte, padding included, unchanged.
        EXPECT_EQ(snapshot(dc.get()), before);
    }
}

// Both conversions return 0 for any colour and print their notices in call order.
TEST(UnfinishedOperations, ColourConversionsOfFourAndEightBits)
{
    StdoutCapture capture;
    EXPECT_EQ(b4_color(kOrange), 0);
    EXPECT_EQ(b8_color(kOrange), 0);
    EXPECT_EQ(capture.text(), notice("b4_color") + notice("b8_color"));
}

} // namespace
