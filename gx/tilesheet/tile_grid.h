// tile_grid.h - how many whole tiles a sheet holds (internal to tilesheet).
#ifndef GX_TILESHEET_TILE_GRID_H
#define GX_TILESHEET_TILE_GRID_H

#include <cstdint>
#include <limits>

namespace tilesheet {

struct TileGrid {
    int32_t columns = 0; // whole tiles across the sheet
    int32_t rows = 0;    // whole tiles down the sheet
    int32_t count = 0;   // columns x rows
};

// The whole tiles of a sheet; partial strips at the right and bottom edges
// are not counted. Refuses (false) tile sizes below 1, negative sheet sizes
// and a tile count that does not fit count's 32 bits, before any division
// or multiplication that could fault.
constexpr bool plan_tile_grid(int32_t sheet_width, int32_t sheet_height, int32_t tile_width,
                              int32_t tile_height, TileGrid &grid)
{
    if (tile_width < 1 || tile_height < 1 || sheet_width < 0 || sheet_height < 0)
        return false;
    const int64_t columns = sheet_width / tile_width;
    const int64_t rows = sheet_height / tile_height;
    const int64_t count = columns * rows; // both below 2^31: cannot overflow 64 bits
    if (count > std::numeric_limits<int32_t>::max())
        return false;
    grid.columns = static_cast<int32_t>(columns);
    grid.rows = static_cast<int32_t>(rows);
    grid.count = static_cast<int32_t>(count);
    return true;
}

} // namespace tilesheet

#endif // GX_TILESHEET_TILE_GRID_H
