/*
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

/* The library's error code: set by a failing operation (values enum gx_error),
 * read by the caller right after a null or non-zero result. */
extern int gx_error_code;

/* Stores the four components into *colour. */
void gx_color(gx_rgba *colour, int red, int green, int blue, int alpha);

/* Sets one pixel through the context's set_pixel slot; y counts rows from the
 * top. A point outside the context is ignored. */
void gx_set_pixel(gx_dc *dc, int x, int y, gx_rgba colour);

/* Copies the width x height rectangle of src whose top-left pixel is
 * (src_x, src_y) to dst at (dst_x, dst_y), clipped to both contexts.
 * Returns the number of rows copied (0 when nothing overlaps). */
int gx_bitblt(gx_dc *dst, int dst_x, int dst_y, gx_dc *src, int src_x, int src_y,
              int width, int height);

/* PNG images in ordinary 24-bit bitmap contexts. */
gx_dc *gx_png_open(const char *path);
gx_dc *gx_png_create(int width, int height);
void gx_png_close(gx_dc *dc);

#ifdef __cplusplus
}
#endif

#endif /* GX_CORE_GX_CORE_H */
