// bmp_builder.h - small BMP files built byte by byte for the tests.
#ifndef TESTS_GX_BMP_BUILDER_H
#define TESTS_GX_BMP_BUILDER_H

#include <cstdint>
#include <optional>
#include <vector>

namespace gxtest {

using bytes = std::vector<uint8_t>;

struct rgb {
    uint8_t red, green, blue;
    bool operator==(const rgb &o) const
    {
        return red == o.red && green == o.green && blue == o.blue;
    }
};

// What goes into a BMP file. The data offset defaults to 54 plus the
// palette, data_size to the size of data.
struct bmp_parts {
    int32_t width = 1;
    int32_t height = 1;
    int16_t bit_count = 24;
    uint32_t compression = 0;
    uint32_t info_size = 40;              // header value; the rest of a longer
                                          // info header goes into palette
    bytes palette;                        // raw bytes from file offset 54
    bytes data;                           // pixel data or run-length codes
    std::optional<uint32_t> data_size;    // header value
    std::optional<int32_t> data_offset;   // header value
};

bytes bmp_file(const bmp_parts &parts);

// Palette entries (blue, green, red, 0) for the given colours.
bytes palette_of(const std::vector<rgb> &colours);

// The three channel masks red, green, blue as little-endian words.
bytes masks_of(uint32_t red, uint32_t green, uint32_t blue);

// Little-endian words, for building pixel rows.
void put_le16(bytes &out, uint16_t v);
void put_le32(bytes &out, uint32_t v);

} // namespace gxtest

#endif // TESTS_GX_BMP_BUILDER_H
