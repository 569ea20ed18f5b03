// tile_sheets.cpp - the colours and layout of the test sheets.
#include "tests/gx/tile_sheets.h"

namespace gxtest {

using image_writers::PngSamples;

Rgb tile_colour(int index)
{
    // Tile 2 is (16, 246, 74). Red rises by 3 per tile and stays below 256 up to index 63, so
    // these colours differ.
    return {static_cast<uint8_t>(10 + 3 * index), static_cast<uint8_t>(250 - 2 * index),
            static_cast<uint8_t>(index * 37 % 256)};
}

int tile_index_at(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t tile_width,
                  uint32_t tile_height)
{
    // Integer division counts whole tiles only. A 20-wide sheet of 32-wide tiles has no column, so
    // every pixel falls in a strip.
    const uint32_t columns = width / tile_width, rows = height / tile_height;
    const uint32_t column = x / tile_width, row = y / tile_height;
    if (column >= columns || row >= rows)
        return -1;
    // Tiles are numbered row by row, for example row 1, column 2 of a 3-column sheet is tile 5.
    return static_cast<int>(row * columns + column);
}

PngPicture sheet_picture(uint32_t width, uint32_t height, uint32_t tile_width, uint32_t tile_height)
{
    PngPicture p;
    p.width = width;
    p.height = height;
    // The lambda copies the sizes, so it stays valid after sheet_picture returns.
    p.samples = [=](uint32_t x, uint32_t y) {
        const int i = tile_index_at(x, y, width, height, tile_width, tile_height);
        const Rgb c = i < 0 ? kStripColour : tile_colour(i);
        return PngSamples{c.red, c.green, c.blue};
    };
    return p;
}

} // namespace gxtest
