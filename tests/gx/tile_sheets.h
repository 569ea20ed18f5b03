// tile_sheets.h - the sprite sheets of the image-list tests: whole tiles in
// colours of their own, strips of another colour at the edges.
#ifndef TESTS_GX_TILE_SHEETS_H
#define TESTS_GX_TILE_SHEETS_H

#include "tools/image_writers/png_writer.h"

#include <cstdint>

namespace gxtest {

using image_writers::PngPicture;
using image_writers::Rgb;

// The colour of tile i in the test sheets, different for every i below 64.
Rgb tile_colour(int index);
// The colour of the edge strips that hold no whole tile.
constexpr Rgb kStripColour = {255, 0, 255};

// An 8-bit RGB sheet: whole tiles in row-major order, tile i filled with
// tile_colour(i), the strips at the right and bottom edges kStripColour.
PngPicture sheet_picture(uint32_t width, uint32_t height, uint32_t tile_width,
                         uint32_t tile_height);

// The index of the whole tile holding pixel (x, y) of such a sheet, or -1
// in an edge strip.
int tile_index_at(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t tile_width,
                  uint32_t tile_height);

} // namespace gxtest

#endif // TESTS_GX_TILE_SHEETS_H
