/* tiles.c - a sprite sheet cut into tiles.
 *
 *   tiles SHEET WIDTH HEIGHT
 *
 * Cuts the PNG sprite sheet SHEET into WIDTH x HEIGHT tiles in row-major
 * order and prints each tile's size and the colour of its middle pixel.
 * Link: ebook-tilesheet (which brings, on a host, the graphics core's
 * stand-ins that read the PNG file). */
#include "gx/gx_dc.h"
#include "gx/tilesheet/tilesheet.h"

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: tiles SHEET WIDTH HEIGHT\n");
        return 2;
    }
    gx_imagelist *list = gx_imagelist_create(argv[1], atoi(argv[2]), atoi(argv[3]));
    if (list == NULL) {
        fprintf(stderr, "tiles: cannot cut %s: error %d\n", argv[1], gx_error_code);
        return 1;
    }
    printf("%s: %d tiles\n", argv[1], (int)list->count);
    for (int i = 0; i < list->count; ++i) {
        gx_dc *tile = gx_imagelist_get(list, i);
        uint8_t rgb[4];
        tile->get_pixel(tile, tile->width / 2, tile->height / 2, rgb);
        printf("tile %d: %d x %d, middle pixel #%02x%02x%02x\n", i, (int)tile->width,
               (int)tile->height, rgb[0], rgb[1], rgb[2]);
    }
    gx_imagelist_close(list);
    return 0;
}
