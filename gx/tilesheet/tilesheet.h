/**
 * @file
 * tilesheet.h - image lists cut from sprite sheets.
 *
 * A sprite sheet is an image file made of equally sized tiles. An image list
 * holds one device context per whole tile of the sheet, in row-major order:
 * tile i is in tile row i / columns and tile column i % columns, columns
 * being the number of whole tiles across the sheet. A strip at the right or
 * bottom edge narrower than a tile is dropped. The sheet is opened and every
 * tile made through the graphics core (gx_png_open, gx_png_create,
 * gx_bitblt, gx_png_close); the sheet is closed before
 * gx_imagelist_create returns.
 *
 * What a caller may rely on
 *   - A list that is returned holds exactly count tiles, all valid; count is
 *     0 when the sheet is smaller than one tile in either direction (images
 *     is then null).
 *   - gx_imagelist_create returns null, with nothing left allocated and the
 *     sheet closed, when:
 *       - tile_width or tile_height is below 1 (the file is not even
 *         opened, and gx_error_code is left as it was);
 *       - the sheet cannot be opened (gx_error_code as the core stored it);
 *       - the number of tiles would not fit count (GX_ERR_NO_MEMORY);
 *       - the list, its array or any tile cannot be made: every tile made
 *         so far is released (GX_ERR_NO_MEMORY).
 *   - The list owns its tiles: gx_imagelist_get hands out the list's own
 *     context, valid until gx_imagelist_close, which the caller never
 *     releases itself.
 *
 * The header compiles as C11 and as C++17.
 */
#ifndef GX_TILESHEET_TILESHEET_H
#define GX_TILESHEET_TILESHEET_H

#include "gx/gx_dc.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** The tiles cut from a sprite sheet; owned by the caller, released with
 * gx_imagelist_close. */
typedef struct gx_imagelist {
    int32_t count;  /**< number of tiles */
    gx_dc **images; /**< the tiles, in row-major order */
} gx_imagelist;

/** Cuts the sheet in path into tiles of tile_width x tile_height pixels.
 * Returns a list that the caller owns, with its tiles, and releases with
 * gx_imagelist_close; or null, in the cases listed above. */
gx_imagelist *gx_imagelist_create(const char *path, int tile_width, int tile_height);

/** The tile at index, or null when index is negative or not below count
 * (or list is null). */
gx_dc *gx_imagelist_get(gx_imagelist *list, int index);

/** Releases every tile, the array and the list; null is ignored. */
void gx_imagelist_close(gx_imagelist *list);

#ifdef __cplusplus
}
#endif

#endif /* GX_TILESHEET_TILESHEET_H */
