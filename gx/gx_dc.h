/**
 * @file
 * gx_dc.h - the device context record of the graphics library.
 *
 * Every image the library handles lives in one gx_dc: its sizes, a few words
 * owned by the graphics core, a foreground and a background colour, six
 * operation slots (five chosen by the bit depth), an image of the BMP file
 * header, the palette or channel masks, the pixel buffer and the channel
 * layout of 16- and 32-bit pixels.
 *
 * Pixel conventions shared by every depth:
 *   - x counts from 0 at the left, y from 0 at the top of the image;
 *   - rows are stored bottom-up: row y starts at
 *     pixels + (height - 1 - y) * stride;
 *   - stride is width * bpp bits rounded up to whole bytes, then to a
 *     multiple of 4;
 *   - 1, 4 and 8 bits are palette indexes (leftmost pixel in the most
 *     significant bits); 16 and 32 bits are little-endian words decoded with
 *     the channel masks; 24 bits are the bytes blue, green, red;
 *   - palette entries are 4 bytes: blue, green, red, reserved.
 *
 * The operations never clip: callers keep coordinates inside the context.
 * The header compiles as C11 and as C++17.
 */
#ifndef GX_GX_DC_H
#define GX_GX_DC_H

#include <stddef.h>
#include <stdint.h>

/** A compile-time check, in C11 and in C++ (the record's layout below). */
#ifdef __cplusplus
extern "C" {
#define GX_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define GX_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/** A colour. Passed by value as one 32-bit word: on the little-endian targets
 * red is bits 0-7, green 8-15, blue 16-23 and alpha 24-31. */
typedef struct gx_rgba {
    uint8_t red;   /**< red, 0 to 255 */
    uint8_t green; /**< green, 0 to 255 */
    uint8_t blue;  /**< blue, 0 to 255 */
    uint8_t alpha; /**< alpha, 0 (transparent) to 255 (opaque) */
} gx_rgba;

/** Kind codes of a context. */
enum {
    GX_KIND_BITMAP = 2, /**< empty bitmaps and BMP files */
    GX_KIND_JPEG = 4    /**< read from a JPEG file */
};

/** Values stored in gx_error_code by a failing operation. */
enum gx_error {
    GX_OK = 0,              /**< success (stored by gx_set_font only) */
    GX_ERR_FILE_OPEN = 6,   /**< the image file cannot be opened */
    GX_ERR_NOT_BMP = 7,     /**< no "BM" signature, or a short header block */
    GX_ERR_COMPRESSION = 8, /**< compression kind not supported */
    GX_ERR_PALETTE = 9,     /**< short palette, or masks missing/unexpected */
    GX_ERR_DEPTH = 10,      /**< bits per pixel not 1, 4, 8, 16, 24 or 32 */
    GX_ERR_FONT_OPEN = 11,  /**< the font file cannot be opened */
    GX_ERR_NO_MEMORY = 13,  /**< the record or a buffer cannot be allocated */
    GX_ERR_JPEG = 14        /**< the JPEG decoder reported a fatal error */
};

/** The library's error code, which a failing operation of every module sets
 * (values enum gx_error); read it right after a null or non-zero result.
 * Defined by the graphics core (gx/core/gx_core.h declares it too). */
extern int gx_error_code;

/** BMP compression kinds. */
enum { GX_BI_RGB = 0, GX_BI_RLE8 = 1, GX_BI_BITFIELDS = 3 };

/**
 * The 52 bytes of a BMP file from offset 2 to offset 53, in file order:
 * the rest of the 14-byte file header and the 40-byte info header.
 * All fields are naturally aligned, so the block has no padding and is read
 * from a file in one piece (little-endian targets).
 */
typedef struct gx_bmp_header {
    uint32_t file_size;         /**< file offset 2 */
    uint16_t reserved1;         /**< 6 */
    uint16_t reserved2;         /**< 8 */
    int32_t data_offset;        /**< 10: offset of the pixel data */
    uint32_t info_size;         /**< 14 */
    int32_t bmp_width;          /**< 18 */
    int32_t bmp_height;         /**< 22: rows bottom-up */
    uint16_t planes;            /**< 26 */
    int16_t bit_count;          /**< 28: bits per pixel */
    uint32_t compression;       /**< 30: GX_BI_* */
    uint32_t data_size;         /**< 34: bytes of pixel data */
    int32_t x_pixels_per_meter; /**< 38 */
    int32_t y_pixels_per_meter; /**< 42 */
    uint32_t colors_used;       /**< 46 */
    uint32_t colors_important;  /**< 50 */
} gx_bmp_header;

/** The size of gx_bmp_header: BMP file bytes 2 to 53. */
#define GX_BMP_HEADER_SIZE 52

GX_STATIC_ASSERT(sizeof(gx_bmp_header) == GX_BMP_HEADER_SIZE, "header block is 52 bytes");
GX_STATIC_ASSERT(offsetof(gx_bmp_header, data_offset) == 10 - 2, "data_offset at file offset 10");
GX_STATIC_ASSERT(offsetof(gx_bmp_header, bmp_width) == 18 - 2, "bmp_width at file offset 18");
GX_STATIC_ASSERT(offsetof(gx_bmp_header, bit_count) == 28 - 2, "bit_count at file offset 28");
GX_STATIC_ASSERT(offsetof(gx_bmp_header, compression) == 30 - 2, "compression at file offset 30");
GX_STATIC_ASSERT(offsetof(gx_bmp_header, data_size) == 34 - 2, "data_size at file offset 34");
GX_STATIC_ASSERT(offsetof(gx_bmp_header, colors_important) == 50 - 2, "colors_important at 50");
GX_STATIC_ASSERT(sizeof(gx_rgba) == 4, "a colour is one 32-bit word");

/** A device context (struct gx_dc). */
typedef struct gx_dc gx_dc;

/* The operation slots; every one takes the context as its first argument. */
/** Releases the context and what it owns (slot release). */
typedef void (*gx_release_op)(gx_dc *dc);
/** Fills the whole context with colour (slot clear). */
typedef void (*gx_clear_op)(gx_dc *dc, gx_rgba colour);
/** Stores the pixel at (x, y) as out[0..3] = red, green, blue, 255 (slot get_pixel). */
typedef void (*gx_get_pixel_op)(gx_dc *dc, int32_t x, int32_t y, uint8_t *out);
/** Writes one pixel: colour at (x, y) (slot set_pixel). */
typedef void (*gx_set_pixel_op)(gx_dc *dc, int32_t x, int32_t y, gx_rgba colour);
/** Writes colour at pixels x1..x2 of row y (slot hline). */
typedef void (*gx_hline_op)(gx_dc *dc, int32_t x1, int32_t x2, int32_t y, gx_rgba colour);
/** Writes colour at pixels y1..y2 of column x (slot vline). */
typedef void (*gx_vline_op)(gx_dc *dc, int32_t x, int32_t y1, int32_t y2, gx_rgba colour);

/** A device context: an image, its pixels and the operations of its depth.
 * Made by gx_bmp_create, gx_bmp_open, gx_jpg_open or the graphics core;
 * owned by the caller, who releases it with the function of its maker. */
struct gx_dc {
    uint8_t kind;        /**< GX_KIND_* */
    int32_t width;       /**< pixels per row */
    int32_t height;      /**< rows */
    int32_t pixel_count; /**< width * height (0 for BMP files) */
    int32_t image_size;  /**< stride * height (0 for BMP files) */
    int32_t bpp;         /**< bits per pixel */
    int32_t stride;      /**< bytes from one row to the next, multiple of 4 */
    uint32_t core_word1; /**< first word of the graphics core */
    uint32_t core_word2; /**< second word of the graphics core */
    uint32_t core_word3; /**< third word of the graphics core */
    gx_rgba fg_color; /**< foreground; text is drawn with it */
    gx_rgba bg_color; /**< background */
    uint8_t *bits;    /**< the pixel buffer as the line operations see it */

    gx_release_op release;     /**< releases the context */
    gx_clear_op clear;         /**< fills the context with a colour */
    gx_get_pixel_op get_pixel; /**< out[0..3] = red, green, blue, 255 */
    gx_set_pixel_op set_pixel; /**< writes one pixel */
    gx_hline_op hline;         /**< pixels x1..x2 of row y */
    gx_vline_op vline;         /**< pixels y1..y2 of column x */

    gx_bmp_header file_header; /**< BMP file bytes 2..53 */
    int32_t palette_count;     /**< 4-byte entries in palette */
    uint8_t *palette;          /**< owned: entries, or 3 masks (red, green, blue) */
    uint8_t *pixels;           /**< owned: the pixel buffer */
    uint8_t *rle_data;         /**< owned: kept run-length data, or null */

    int32_t blue_bits;   /**< significant bits of the blue channel (16, 32 bits) */
    int32_t green_bits;  /**< significant bits of the green channel */
    int32_t red_bits;    /**< significant bits of the red channel */
    int32_t blue_shift;  /**< right shift bringing the blue channel to bit 0 */
    int32_t green_shift; /**< right shift bringing the green channel to bit 0 */
    int32_t red_shift;   /**< right shift bringing the red channel to bit 0 */
};

#ifdef __cplusplus
}
#endif

#endif /* GX_GX_DC_H */
