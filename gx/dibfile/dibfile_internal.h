/*
 * dibfile_internal.h - the module-local steps of the dibfile module.
 *
 * A C++ header: these are not part of the library's interface. The steps
 * live in namespace dibfile, so the module defines no C names but its
 * exported functions and the per-depth b<N>_ operations; the module's own
 * tests (and only they) reach every step through this header.
 */
#ifndef GX_DIBFILE_DIBFILE_INTERNAL_H
#define GX_DIBFILE_DIBFILE_INTERNAL_H

#include "gx/gx_dc.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace dibfile {

/* Fills width, height, pixel_count, stride, image_size, the header block's
 * width, height, bit_count, compression (0) and data_size, and, when
 * palette_count > 0, palette_count and a zeroed palette of that many entries.
 * pixels and palette start null. Returns 0, or GX_ERR_NO_MEMORY when the
 * sizes are outside the limits of dibfile.h or the palette cannot be
 * allocated (the record keeps whatever it owns; release it). */
int set_header(gx_dc *dc, int32_t width, int32_t height, int32_t bpp, int32_t palette_count);

/* Sets kind, colours, the operations of the depth and, for 16 and 32 bits,
 * the channel layout; indexed depths get a palette block with room for
 * every index. Returns dc, or null after set_error_code (9, 10 or 13). */
gx_dc *setup_bitmap(gx_dc *dc);

/* Derives the channel shifts and bit counts from the three masks (red,
 * green, blue) in the palette. */
void calculate_boffset(gx_dc *dc);

/* Frees palette, pixels, rle_data and the record; null is ignored. */
void release_dc(gx_dc *dc);

/* The common failure step: stores code, releases dc, closes file (each
 * only when not null). */
void set_error_code(gx_dc *dc, FILE *file, int code);

/* Decodes 8-bit run-length codes into pixels, height rows of width pixels
 * laid out stride bytes apart, bottom row first. Never reads outside
 * rle[0, rle_size) nor writes outside pixels[0, stride * height); bytes no
 * code writes are left as they are. */
void rle8_decode(const uint8_t *rle, size_t rle_size, uint8_t *pixels, int32_t width,
                 int32_t height, int32_t stride);

} // namespace dibfile

/* The per-depth operations keep C names with their depth prefix. */
extern "C" {

/* Colour conversions: 5-5-5 (top bit 0) and 0xRRGGBB. */
uint16_t b16_color(gx_rgba colour);
uint32_t b24_color(gx_rgba colour);
/* Unfinished conversions: print their notice and return 0. */
uint8_t b4_color(gx_rgba colour);
uint8_t b8_color(gx_rgba colour);

/* The per-depth operations, in slot order. */
void b1_clear(gx_dc *dc, gx_rgba colour);
void b1_get_pixel(gx_dc *dc, int32_t x, int32_t y, uint8_t *out);
void b1_set_pixel(gx_dc *dc, int32_t x, int32_t y, gx_rgba colour);
void b1_hline(gx_dc *dc, int32_t x1, int32_t x2, int32_t y, gx_rgba colour);
void b1_vline(gx_dc *dc, int32_t x, int32_t y1, int32_t y2, gx_rgba colour);

void b4_clear(gx_dc *dc, gx_rgba colour);
void b4_get_pixel(gx_dc *dc, int32_t x, int32_t y, uint8_t *out);
void b4_set_pixel(gx_dc *dc, int32_t x, int32_t y, gx_rgba colour);
void b4_hline(gx_dc *dc, int32_t x1, int32_t x2, int32_t y, gx_rgba colour);
void b4_vline(gx_dc *dc, int32_t x, int32_t y1, int32_t y2, gx_rgba colour);

void b8_clear(gx_dc *dc, gx_rgba colour);
void b8_get_pixel(gx_dc *dc, int32_t x, int32_t y, uint8_t *out);
void b8_set_pixel(gx_dc *dc, int32_t x, int32_t y, gx_rgba colour);
void b8_hline(gx_dc *dc, int32_t x1, int32_t x2, int32_t y, gx_rgba colour);
void b8_vline(gx_dc *dc, int32_t x, int32_t y1, int32_t y2, gx_rgba colour);

void b16_clear(gx_dc *dc, gx_rgba colour);
void b16_get_pixel(gx_dc *dc, int32_t x, int32_t y, uint8_t *out);
void b16_set_pixel(gx_dc *dc, int32_t x, int32_t y, gx_rgba colour);
void b16_hline(gx_dc *dc, int32_t x1, int32_t x2, int32_t y, gx_rgba colour);
void b16_vline(gx_dc *dc, int32_t x, int32_t y1, int32_t y2, gx_rgba colour);

void b24_clear(gx_dc *dc, gx_rgba colour);
void b24_get_pixel(gx_dc *dc, int32_t x, int32_t y, uint8_t *out);
void b24_set_pixel(gx_dc *dc, int32_t x, int32_t y, gx_rgba colour);
void b24_hline(gx_dc *dc, int32_t x1, int32_t x2, int32_t y, gx_rgba colour);
void b24_vline(gx_dc *dc, int32_t x, int32_t y1, int32_t y2, gx_rgba colour);

void b32_clear(gx_dc *dc, gx_rgba colour);
void b32_get_pixel(gx_dc *dc, int32_t x, int32_t y, uint8_t *out);
void b32_set_pixel(gx_dc *dc, int32_t x, int32_t y, gx_rgba colour);
void b32_hline(gx_dc *dc, int32_t x1, int32_t x2, int32_t y, gx_rgba colour);
void b32_vline(gx_dc *dc, int32_t x, int32_t y1, int32_t y2, gx_rgba colour);

} // extern "C"

#endif /* GX_DIBFILE_DIBFILE_INTERNAL_H */
