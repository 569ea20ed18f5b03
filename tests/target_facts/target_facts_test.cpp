// The facts about the target processor and its libraries that the code
// relies on, checked on every target the suite runs on (natively and under
// the emulator for the ARM board and the MIPS device). Each test prints the
// facts it checks, for the log.
#include "gx/gx_dc.h"
#include "tests/target_facts/target_probes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <termios.h>

#include <jpeglib.h>

namespace {

// The e-book device: 32-bit little-endian MIPS.
constexpr bool kMipsDevice =
#if defined(__mips__) && __SIZEOF_POINTER__ == 4 && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    true;
#else
    false;
#endif

const char *processor()
{
#if defined(__mips__)
    return "mips";
#elif defined(__arm__)
    return "arm";
#elif defined(__x86_64__)
    return "x86-64";
#else
    return "other";
#endif
}

// Every target is little-endian: BMP words are read into records as they lie.
TEST(TargetFacts, LittleEndian)
{
    std::printf("processor %s, %zu-bit pointers, %s-endian, sizeof(struct termios) = %zu\n",
                processor(), sizeof(void *) * 8,
                __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? "little" : "big",
                sizeof(struct termios));
    const uint32_t word = 0x04030201;
    uint8_t bytes[4];
    std::memcpy(bytes, &word, sizeof bytes);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[3], 4);
}

// The JPEG reader passes interface version 62 and the size of libjpeg's
// decompression structure to jpeg_CreateDecompress, as the library's own
// creation macro does; on the device that size is 464 bytes.
TEST(TargetFacts, JpegDecompressStructure)
{
    const size_t size = sizeof(struct jpeg_decompress_struct);
    std::printf("sizeof(struct jpeg_decompress_struct) = %zu (interface version %d)\n", size,
                JPEG_LIB_VERSION);
    ::testing::Test::RecordProperty("jpeg_decompress_struct_size", static_cast<int>(size));
    EXPECT_EQ(JPEG_LIB_VERSION, 62);
    EXPECT_TRUE(probe_jpeg_create_accepts(JPEG_LIB_VERSION, size));
    // The library really checks what it is given.
    EXPECT_FALSE(probe_jpeg_create_accepts(JPEG_LIB_VERSION, size + 4));
    EXPECT_FALSE(probe_jpeg_create_accepts(JPEG_LIB_VERSION + 1, size));
    if (kMipsDevice) {
        EXPECT_EQ(size, 464u);
        EXPECT_TRUE(probe_jpeg_create_accepts(62, 464));
    }
}

// The 52 bytes of a BMP file from offset 2 are read into the header block in
// one piece: every field sits at its file offset less 2, with no padding.
TEST(TargetFacts, BmpHeaderBlockLayout)
{
    struct Field {
        const char *name;
        size_t offset;
        size_t size;
        size_t file_offset;
    };
#define FIELD(f, at)                                                                               \
    {                                                                                              \
#f, offsetof(gx_bmp_header, f), sizeof(gx_bmp_header::f), at                               \
    }
    const Field fields[] = {
        FIELD(file_size, 2),           FIELD(reserved1, 6),    FIELD(reserved2, 8),
        FIELD(data_offset, 10),        FIELD(info_size, 14),   FIELD(bmp_width, 18),
        FIELD(bmp_height, 22),         FIELD(planes, 26),      FIELD(bit_count, 28),
        FIELD(compression, 30),        FIELD(data_size, 34),   FIELD(x_pixels_per_meter, 38),
        FIELD(y_pixels_per_meter, 42), FIELD(colors_used, 46), FIELD(colors_important, 50),
    };
#undef FIELD
    EXPECT_EQ(sizeof(gx_bmp_header), 52u);
    size_t next = 2;
    for (const Field &f : fields) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.file_offset, next) << "no gap before the field";
        EXPECT_EQ(f.offset, f.file_offset - 2);
        next = f.file_offset + f.size;
    }
    EXPECT_EQ(next, 54u);

    // A header as it lies in a file decodes field by field.
    const uint8_t file[54] = {'B',  'M',  0x36, 0x10, 0,    0, 0, 0,    0,    0, 0x36, 0,    0, 0,
                              40,   0,    0,    0,    0x20, 0, 0, 0,    0x10, 0, 0,    0,    1, 0,
                              24,   0,    0,    0,    0,    0, 0, 0x10, 0,    0, 0x13, 0x0b, 0, 0,
                              0x13, 0x0b, 0,    0,    0,    0, 0, 0,    0,    0, 0,    0};
    gx_bmp_header h;
    std::memcpy(&h, file + 2, sizeof h);
    EXPECT_EQ(h.file_size, 0x1036u);
    EXPECT_EQ(h.data_offset, 54);
    EXPECT_EQ(h.info_size, 40u);
    EXPECT_EQ(h.bmp_width, 32);
    EXPECT_EQ(h.bmp_height, 16);
    EXPECT_EQ(h.planes, 1);
    EXPECT_EQ(h.bit_count, 24);
    EXPECT_EQ(h.compression, static_cast<uint32_t>(GX_BI_RGB));
    EXPECT_EQ(h.data_size, 0x1000u);
    EXPECT_EQ(h.x_pixels_per_meter, 2835);
}

// The device context record: its fields in the order the header declares,
// each naturally aligned, and on a 32-bit target at the offsets the device's
// application compiled against the same header sees.
TEST(TargetFacts, DeviceContextLayout)
{
    std::printf("sizeof(gx_dc) = %zu, offsetof(gx_dc, file_header) = %zu\n", sizeof(gx_dc),
                offsetof(gx_dc, file_header));
    ::testing::Test::RecordProperty("gx_dc_size", static_cast<int>(sizeof(gx_dc)));
    struct Field {
        const char *name;
        size_t offset;
        size_t ilp32_offset;
    };
#define FIELD(f, at)                                                                               \
    {                                                                                              \
#f, offsetof(gx_dc, f), at                                                                 \
    }
    const Field fields[] = {
        FIELD(kind, 0),         FIELD(width, 4),         FIELD(height, 8),
        FIELD(pixel_count, 12), FIELD(image_size, 16),   FIELD(bpp, 20),
        FIELD(stride, 24),      FIELD(core_word1, 28),   FIELD(core_word2, 32),
        FIELD(core_word3, 36),  FIELD(fg_color, 40),     FIELD(bg_color, 44),
        FIELD(bits, 48),        FIELD(release, 52),      FIELD(clear, 56),
        FIELD(get_pixel, 60),   FIELD(set_pixel, 64),    FIELD(hline, 68),
        FIELD(vline, 72),       FIELD(file_header, 76),  FIELD(palette_count, 128),
        FIELD(palette, 132),    FIELD(pixels, 136),      FIELD(rle_data, 140),
        FIELD(blue_bits, 144),  FIELD(green_bits, 148),  FIELD(red_bits, 152),
        FIELD(blue_shift, 156), FIELD(green_shift, 160), FIELD(red_shift, 164),
    };
#undef FIELD
    size_t previous = 0;
    for (const Field &f : fields) {
        SCOPED_TRACE(f.name);
        EXPECT_GE(f.offset, previous) << "declared order";
        previous = f.offset;
        if (sizeof(void *) == 4) {
            EXPECT_EQ(f.offset, f.ilp32_offset);
        }
    }
    if (sizeof(void *) == 4) {
        EXPECT_EQ(sizeof(gx_dc), 168u);
    }
}

// A colour is one 32-bit word with red in bits 0-7, green 8-15, blue 16-23
// and alpha 24-31, in memory and when passed by value: a callee that takes a
// gx_rgba receives a caller's word, and the other way round.
template <typename To, typename From>
To function_cast(From *f)
{
    // Through the generic function pointer type, which converts to any other.
    return reinterpret_cast<To>(reinterpret_cast<void (*)()>(f));
}

TEST(TargetFacts, ColourIsOneWord)
{
    EXPECT_EQ(sizeof(gx_rgba), 4u);
    const gx_rgba colour = {0x11, 0x22, 0x33, 0x44};
    uint32_t word;
    std::memcpy(&word, &colour, sizeof word);
    EXPECT_EQ(word, 0x44332211u);

    // Called through a pointer of the other type, as code built against a
    // word-passing interface would call them (the probes are C, compiled
    // apart, so nothing is inlined).
    auto colour_fn = function_cast<uint32_t (*)(uint32_t)>(&probe_colour_received);
    EXPECT_EQ(colour_fn(0x44332211u), 0x44332211u);
    auto word_fn = function_cast<uint32_t (*)(gx_rgba)>(&probe_word_received);
    EXPECT_EQ(word_fn(colour), 0x44332211u);
}

} // namespace
