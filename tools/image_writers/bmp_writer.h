// bmp_writer.h - BMP files put together byte by byte: any header values
// (also wrong ones, for tests of a reader), palettes, bit-field masks and
// 8-bit run-length codes.
#ifndef TOOLS_IMAGE_WRITERS_BMP_WRITER_H
#define TOOLS_IMAGE_WRITERS_BMP_WRITER_H

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

namespace image_writers {

using Bytes = std::vector<uint8_t>;

struct Rgb {
    uint8_t red, green, blue;
    bool operator==(const Rgb &o) const
    {
        return red == o.red && green == o.green && blue == o.blue;
    }
};

// "(red,green,blue)", for messages about a pixel.
std::ostream &operator<<(std::ostream &os, const Rgb &c);

// What goes into a BMP file. The data offset
// defaults to 54 plus the palette, data_size to the size of data.
struct BmpParts {
    int32_t width = 1;
    int32_t height = 1;
    int16_t bit_count = 24;
    uint32_t compression = 0;
    uint32_t info_size = 40;            // header value; the rest of a longer
                                        // info header goes into palette
    Bytes palette;                      // raw bytes from file offset 54
    Bytes data;                         // pixel data or run-length codes
    std::optional<uint32_t> data_size;  // header value
    std::optional<int32_t> data_offset; // header value
    uint32_t colours_used = 0;          // header value; 0: all the depth holds
};

Bytes bmp_file(const BmpParts &parts);

// A 24-bit uncompressed BMP of width x height pixels, the colour of each
// given by colour_at(x, y) with y counted from the top row.
Bytes bmp24_file(int32_t width, int32_t height, const std::function<Rgb(int x, int y)> &colour_at);

// Palette entries (blue, green, red, 0) for the given colours.
Bytes palette_of(const std::vector<Rgb> &colours);

// The three channel masks red, green, blue as little-endian words.
Bytes masks_of(uint32_t red, uint32_t green, uint32_t blue);

// Little-endian words, for building pixel rows.
void put_le16(Bytes &out, uint16_t v);
void put_le32(Bytes &out, uint32_t v);

// The row length of a BMP: width pixels of `bits` bits padded to 4 bytes.
size_t bmp_stride(int32_t width, int bits);

// 8-bit run-length codes of one row of palette indexes, without the end of
// the line: runs of three or more equal values as encoded runs, other
// stretches of three to 255 as absolute runs (padded to an even count),
// what is left as runs of one or two.
void put_rle8_row(const Bytes &row, Bytes &out);

// The codes of a whole picture, rows in file order (the bottom row first):
// each row ends with an end of line, the last with the end of the bitmap.
Bytes rle8_codes(const std::vector<Bytes> &rows);

} // namespace image_writers

#endif // TOOLS_IMAGE_WRITERS_BMP_WRITER_H
