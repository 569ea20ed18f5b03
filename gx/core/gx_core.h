/**
 * @file
 * gx_core.h - the graphics core services the library's modules call.
 *
 * On the device these belong to the application's graphics core; the project
 * ships host implementations of them (library gxcore_host) so that everything
 * builds, runs and is tested off the device. A device build leaves the host
 * library out and links the application's own core.
 */
#ifndef GX_CORE_GX_CORE_H
#define GX_CORE_GX_CORE_H

#include "gx/gx_dc.h"

#ifdef __cplusplus
extern "C" {
#endif

/** The library's error code: set by a failing operation (values enum gx_error),
 * read by the caller right after a null or non-zero result. */
extern int gx_error_code;

/** Stores the four components into *colour. */
void gx_color(gx_rgba *colour, int red, int green, int blue, int alpha);

/** Sets one pixel through the context's set_pixel slot; y counts rows from the
 * top. A point outside the context is ignored. */
void gx_set_pixel(gx_dc *dc, int x, int y, gx_rgba colour);

/** Copies the width x height rectangle of src whose top-left pixel is
 * (src_x, src_y) to dst at (dst_x, dst_y), clipped to both contexts: only
 * pixels inside both are copied, each to the place it would have without
 * clipping. Contexts of the same direct-colour format are copied as bytes;
 * any other pair converts each pixel through src's get_pixel and dst's
 * set_pixel. src and dst may be the same context, the rectangles
 * overlapping. Returns the number of rows copied (0 when nothing overlaps,
 * a size is below 1 or a context is null). */
int gx_bitblt(gx_dc *dst, int dst_x, int dst_y, gx_dc *src, int src_x, int src_y, int width,
              int height);

/**
 * PNG images, kept in ordinary 24-bit bitmap contexts (kind GX_KIND_BITMAP,
 * made by gx_bmp_create), so every pixel operation works on them.
 *
 * gx_png_open reads a PNG file of any colour type and bit depth, interlaced
 * or not: palettes and gray are expanded to colour and 16-bit samples are
 * scaled to 8 bits. Transparency (an alpha channel or a tRNS chunk) is
 * composited over black: each channel becomes value x alpha / 255, so a
 * fully transparent pixel reads as black, as in an empty context. The file
 * is read to its end chunk (a file that stops before it is refused as
 * truncated) and always closed. Ancillary chunks that say nothing about
 * the pixels (texts, tIME, pHYs, oFFs, pCAL, sCAL, sPLT, hIST, eXIf) are
 * skipped unread, so no chunk makes the reader allocate what it declares.
 * Besides the context, libpng needs a few rows' worth of memory. On
 * failure it returns null, having
 * released everything, and stores in gx_error_code:
 *   GX_ERR_FILE_OPEN (6)   the file cannot be opened for reading;
 *   GX_ERR_COMPRESSION (8) not a PNG file, or a damaged or truncated one;
 *   GX_ERR_NO_MEMORY (13)  sizes beyond the bitmap context limits of
 *                          dibfile.h (refused before the pixels are
 *                          allocated), or memory ran out.
 *
 * gx_png_create makes an empty, zero-filled (black) context; sizes outside
 * 1..GX_MAX_DIMENSION or a buffer over GX_MAX_PIXEL_BYTES give null with
 * GX_ERR_NO_MEMORY (13).
 *
 * gx_png_close releases a context of either; null is ignored.
 */
gx_dc *gx_png_open(const char *path);
/** An empty, zero-filled 24-bit context of width x height pixels, or null
 * with gx_error_code set (see gx_png_open). */
gx_dc *gx_png_create(int width, int height);
/** Releases a context made by gx_png_open or gx_png_create; null is ignored. */
void gx_png_close(gx_dc *dc);

#ifdef __cplusplus
}
#endif

#endif /* GX_CORE_GX_CORE_H */
