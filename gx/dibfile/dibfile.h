/*
 * dibfile.h - bitmap device contexts and the BMP file reader.
 *
 * A bitmap context (kind GX_KIND_BITMAP) has 1, 4, 8, 16, 24 or 32 bits per
 * pixel and the operations of its depth in its slots. On failure a creating
 * function stores a code in gx_error_code, releases everything it built and
 * returns null.
 */
#ifndef GX_DIBFILE_DIBFILE_H
#define GX_DIBFILE_DIBFILE_H

#include "gx/gx_dc.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A new empty bitmap; palette_count > 0 gives that many zeroed (black)
 * palette entries for the caller to fill. */
gx_dc *gx_bmp_create(int32_t width, int32_t height, int32_t bpp, int32_t palette_count);

/* The same in a record the caller allocated on the heap and zero-filled.
 * On failure the record has been freed: the caller must not touch it. */
gx_dc *gx_given_bmp_mastering(gx_dc *dc, int32_t width, int32_t height, int32_t bpp,
                              int32_t palette_count);

/* Releases a context; null is ignored. */
void gx_bmp_close(gx_dc *dc);

/* Reads a BMP file (uncompressed, bit fields or 8-bit run-length). */
gx_dc *gx_bmp_open(const char *path);

#ifdef __cplusplus
}
#endif

#endif /* GX_DIBFILE_DIBFILE_H */
