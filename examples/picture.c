/* picture.c - a BMP or JPEG file loaded and drawn into a context.
 *
 *   picture FILE
 *
 * Loads FILE with the reader its name calls for (gx_jpg_open for .jpg and
 * .jpeg, gx_bmp_open otherwise), draws it into the middle of a new 16-bit
 * context twice its size with the graphics core's gx_bitblt, and prints the
 * sizes and the colour of the middle pixel. Link: ebook-photofile (which
 * brings dibfile and, on a host, the graphics core's stand-in). */
#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "gx/photofile/photofile.h"

#include <stdio.h>
#include <string.h>

static int is_jpeg_name(const char *path)
{
    const char *dot = strrchr(path, '.');
    return dot != NULL && (strcmp(dot, ".jpg") == 0 || strcmp(dot, ".jpeg") == 0);
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: picture FILE\n");
        return 2;
    }
    const int jpeg = is_jpeg_name(argv[1]);
    gx_dc *picture = jpeg ? gx_jpg_open(argv[1]) : gx_bmp_open(argv[1]);
    if (picture == NULL) {
        fprintf(stderr, "picture: cannot load %s: error %d\n", argv[1], gx_error_code);
        return 1;
    }
    printf("%s: %d x %d, %d bits per pixel\n", argv[1], (int)picture->width,
           (int)picture->height, (int)picture->bpp);

    gx_dc *screen = gx_bmp_create(picture->width * 2, picture->height * 2, 16, 0);
    if (screen == NULL) {
        fprintf(stderr, "picture: no context: error %d\n", gx_error_code);
        jpeg ? gx_jpg_close(picture) : gx_bmp_close(picture);
        return 1;
    }
    gx_rgba white;
    gx_color(&white, 255, 255, 255, 255);
    screen->clear(screen, white); /* 16 bits: the depth whose slots all draw (dibfile.h) */
    const int rows = gx_bitblt(screen, picture->width / 2, picture->height / 2, picture, 0, 0,
                               picture->width, picture->height);

    uint8_t rgb[4];
    screen->get_pixel(screen, screen->width / 2, screen->height / 2, rgb);
    printf("drawn into a %d x %d context: %d rows; its middle pixel is #%02x%02x%02x\n",
           (int)screen->width, (int)screen->height, rows, rgb[0], rgb[1], rgb[2]);

    gx_bmp_close(screen);
    if (jpeg)
        gx_jpg_close(picture);
    else
        gx_bmp_close(picture);
    return 0;
}
