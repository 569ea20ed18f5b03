// png_fixtures.h - PNG files written by the tests with libpng, and PNG
// files put together chunk by chunk for what libpng would refuse to write.
#ifndef TESTS_GX_PNG_FIXTURES_H
#define TESTS_GX_PNG_FIXTURES_H

#include "tests/gx/bmp_builder.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gxtest {

// The samples of one pixel in the file's channel order: an index; gray;
// gray, alpha; red, green, blue; or red, green, blue, alpha. Each sample is
// below 2^bit_depth.
using png_samples = std::vector<uint16_t>;

// A picture to encode (libpng colour type and bit depth).
struct png_picture {
    uint32_t width = 1;
    uint32_t height = 1;
    int colour_type = 2; // PNG_COLOR_TYPE_RGB
    int bit_depth = 8;
    bool interlaced = false;
    std::vector<rgb> palette;               // for palette images
    std::vector<uint8_t> palette_alpha;     // tRNS of a palette image
    std::optional<png_samples> transparent; // tRNS colour of a gray or RGB image
    std::function<png_samples(uint32_t x, uint32_t y)> samples;
};

// Writes the picture with libpng; throws when it cannot.
void write_png(const std::string &path, const png_picture &picture);

// The colour of tile i in the test sheets, different for every i below 64.
rgb tile_colour(int index);
// The colour of the edge strips that hold no whole tile.
constexpr rgb kStripColour = {255, 0, 255};

// An 8-bit RGB sheet: whole tiles in row-major order, tile i filled with
// tile_colour(i), the strips at the right and bottom edges kStripColour.
png_picture sheet_picture(uint32_t width, uint32_t height, uint32_t tile_width,
                          uint32_t tile_height);

// The index of the whole tile holding pixel (x, y) of such a sheet, or -1
// in an edge strip.
int tile_index_at(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t tile_width,
                  uint32_t tile_height);

// Hand-made files: the PNG signature, and one chunk with its length and CRC.
bytes png_signature();
bytes png_chunk(const char *type, const bytes &data);
// An IHDR chunk's 13 data bytes.
bytes png_header_data(uint32_t width, uint32_t height, uint8_t bit_depth, uint8_t colour_type);
// An 8-bit RGB file that declares the given sizes and holds only a token of
// image data: what a reader does before the pixels shows in it.
bytes png_declaring_size(uint32_t width, uint32_t height);

} // namespace gxtest

#endif // TESTS_GX_PNG_FIXTURES_H
