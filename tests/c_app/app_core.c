/* The application's graphics core, written to the core contract alone and
 * unlike the host core: its own images are top-down RGB pixmaps (read from
 * binary PPM files, not PNG) with slots of their own, gx_bitblt copies pixel
 * by pixel through the slots and answers 0. */
#include "gx/core/gx_core.h"
#include "tests/c_app/app_components.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Implements the graphics core over heap pixmaps of three bytes a pixel, stored in rows from the
   top down. gx_png_create allocates a context and installs the pixmap callbacks. gx_png_open
   parses a binary PPM header and reads the pixels into such a context, and gx_png_close frees it.
   gx_set_pixel clips to the context's bounds before calling its set_pixel; hline, vline and
   gx_bitblt all draw through it. Failures leave a reason in gx_error_code and answer NULL. */
int gx_error_code;

void gx_color(gx_rgba *colour, int red, int green, int blue, int alpha)
{
    colour->red = (uint8_t)red;
    colour->green = (uint8_t)green;
    colour->blue = (uint8_t)blue;
    colour->alpha = (uint8_t)alpha;
}

void gx_set_pixel(gx_dc *dc, int x, int y, gx_rgba colour)
{
    /* A null context or an off-image point is dropped silently, so callers may draw shapes that
       run past the edges. */
    if (dc == NULL || x < 0 || y < 0 || x >= dc->width || y >= dc->height)
        return;
    dc->set_pixel(dc, x, y, colour);
}

int gx_bitblt(gx_dc *dst, int dst_x, int dst_y, gx_dc *src, int src_x, int src_y, int width,
              int height)
{
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            int sx = src_x + col, sy = src_y + row;
            /* Source pixels outside src are skipped and leave the destination unchanged. For
               example, a 2 x 2 src with src_x 1 and width 2 copies only its column 1. */
            if (sx < 0 || sy < 0 || sx >= src->width || sy >= src->height)
                continue;
            uint8_t rgb[4];
            src->get_pixel(src, sx, sy, rgb);
            /* Alpha is forced opaque, whatever the source wrote into rgb[3]. */
            gx_rgba colour = {rgb[0], rgb[1], rgb[2], 255};
            gx_set_pixel(dst, dst_x + col, dst_y + row, colour);
        }
    }
    return 0;
}

/* Three bytes a pixel, rows top-down without padding. */
static uint8_t *pixel_at(gx_dc *dc, int32_t x, int32_t y)
{
    /* For example, in a 4-wide image the point (3, 1) starts at byte 3 * (1 * 4 + 3) = 21. The
       size_t casts keep the product from overflowing int. */
    return dc->pixels + 3 * ((size_t)y * (size_t)dc->width + (size_t)x);
}

static void pixmap_get_pixel(gx_dc *dc, int32_t x, int32_t y, uint8_t *out)
{
    const uint8_t *p = pixel_at(dc, x, y);
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
    /* Pixmaps store no alpha, so every read reports 255. */
    out[3] = 255;
}

static void pixmap_set_pixel(gx_dc *dc, int32_t x, int32_t y, gx_rgba colour)
{
    uint8_t *p = pixel_at(dc, x, y);
    p[0] = colour.red;
    p[1] = colour.green;
    p[2] = colour.blue;
}

static void pixmap_clear(gx_dc *dc, gx_rgba colour)
{
    for (int32_t y = 0; y < dc->height; ++y)
        for (int32_t x = 0; x < dc->width; ++x)
            pixmap_set_pixel(dc, x, y, colour);
}

static void pixmap_hline(gx_dc *dc, int32_t x1, int32_t x2, int32_t y, gx_rgba colour)
{
    for (int32_t x = x1; x <= x2; ++x)
        gx_set_pixel(dc, x, y, colour);
}

static void pixmap_vline(gx_dc *dc, int32_t x, int32_t y1, int32_t y2, gx_rgba colour)
{
    for (int32_t y = y1; y <= y2; ++y)
        gx_set_pixel(dc, x, y, colour);
}

gx_dc *gx_png_create(int width, int height)
{
    /* Sizes outside 1 to 4096 are refused with the same code as a failed allocation. */
    if (width < 1 || height < 1 || width > 4096 || height > 4096) {
        gx_error_code = GX_ERR_NO_MEMORY;
        return NULL;
    }
    gx_dc *dc = calloc(1, sizeof(gx_dc));
    uint8_t *pixels = calloc((size_t)width * (size_t)height, 3);
    if (dc == NULL || pixels == NULL) {
        free(dc);
        free(pixels);
        gx_error_code = GX_ERR_NO_MEMORY;
        return NULL;
    }
    dc->width = width;
    dc->height = height;
    dc->bpp = 24;
    dc->stride = 3 * width;
    /* Both fields name one buffer, and gx_png_close frees it only through pixels. */
    dc->pixels = dc->bits = pixels;
    dc->release = gx_png_close;
    dc->clear = pixmap_clear;
    dc->get_pixel = pixmap_get_pixel;
    dc->set_pixel = pixmap_set_pixel;
    dc->hline = pixmap_hline;
    dc->vline = pixmap_vline;
    gx_color(&dc->fg_color, 255, 255, 255, 255);
    gx_color(&dc->bg_color, 0, 0, 0, 255);
    return dc;
}

gx_dc *gx_png_open(const char *path)
{
    FILE *file = fopen(path, "rb");
    if (file == NULL) {
        gx_error_code = GX_ERR_FILE_OPEN;
        return NULL;
    }
    int width = 0, height = 0, maxval = 0;
    gx_dc *dc = NULL;
    /* The space in the format skips any whitespace. fgetc then consumes the single byte after
       maxval, so fread starts at the pixel data. */
    if (fscanf(file, APP_SHEET_MAGIC " %d %d %d", &width, &height, &maxval) == 3 && maxval == 255 &&
        fgetc(file) != EOF)
        dc = gx_png_create(width, height);
    else
        gx_error_code = GX_ERR_COMPRESSION;
    /* A file with fewer than width * height pixels is discarded whole. */
    if (dc != NULL && fread(dc->pixels, 3, (size_t)width * (size_t)height, file) !=
                          (size_t)width * (size_t)height) {
        gx_png_close(dc);
        dc = NULL;
        gx_error_code = GX_ERR_COMPRESSION;
    }
    fclose(file);
    return dc;
}

void gx_png_close(gx_dc *dc)
{
    if (dc == NULL)
        return;
    free(dc->pixels);
    free(dc);
}
