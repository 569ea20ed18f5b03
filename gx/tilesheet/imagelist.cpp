// Image lists: a sprite sheet cut into one context per whole tile.
//
// The sheet is opened through the graphics core, each tile is made empty by
// the core and filled with one rectangle copy from the sheet, and the sheet
// is released before the list is handed over. While the list is being
// built, its count is the number of tiles made so far, so a failure at any
// point releases exactly what exists by closing the unfinished list.
#include "gx/tilesheet/tilesheet.h"

#include "gx/core/gx_core.h"
#include "gx/tilesheet/tile_grid.h"

#include <cstdlib>

namespace {

gx_imagelist *fail(gx_imagelist *unfinished)
{
    gx_error_code = GX_ERR_NO_MEMORY;
    gx_imagelist_close(unfinished);
    return nullptr;
}

gx_imagelist *cut_tiles(gx_dc *sheet, int tile_width, int tile_height)
{
    tilesheet::TileGrid grid;
    if (!tilesheet::plan_tile_grid(sheet->width, sheet->height, tile_width, tile_height, grid))
        return fail(nullptr);
    auto *list = static_cast<gx_imagelist *>(std::calloc(1, sizeof(gx_imagelist)));
    if (list == nullptr)
        return fail(nullptr);
    if (grid.count > 0) {
        list->images =
            static_cast<gx_dc **>(std::calloc(static_cast<size_t>(grid.count), sizeof(gx_dc *)));
        if (list->images == nullptr)
            return fail(list);
    }
    for (int32_t i = 0; i < grid.count; ++i) {
        const int32_t row = i / grid.columns, column = i % grid.columns;
        gx_dc *tile = gx_png_create(tile_width, tile_height);
        if (tile == nullptr)
            return fail(list);
        list->images[i] = tile;
        list->count = i + 1;
        gx_bitblt(tile, 0, 0, sheet, column * tile_width, row * tile_height, tile_width,
                  tile_height);
    }
    return list;
}

} // namespace

extern "C" {

gx_imagelist *gx_imagelist_create(const char *path, int tile_width, int tile_height)
{
    // Refused before the sheet is even opened: nothing to divide by.
    if (tile_width < 1 || tile_height < 1)
        return nullptr;
    gx_dc *sheet = gx_png_open(path);
    if (sheet == nullptr)
        return nullptr;
    gx_imagelist *list = cut_tiles(sheet, tile_width, tile_height);
    gx_png_close(sheet);
    return list;
}

gx_dc *gx_imagelist_get(gx_imagelist *list, int index)
{
    if (list == nullptr || index < 0 || index >= list->count)
        return nullptr;
    return list->images[index];
}

void gx_imagelist_close(gx_imagelist *list)
{
    if (list == nullptr)
        return;
    for (int32_t i = 0; i < list->count; ++i)
        gx_png_close(gx_imagelist_get(list, i));
    std::free(list->images);
    std::free(list);
}

} // extern "C"
