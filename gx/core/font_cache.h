/**
 * @file
 * font_cache.h - the glyph cache: 1-bit glyphs of a font file by 16-bit code.
 *
 * On the device the glyph cache belongs to the application; the host
 * implementation (library gxcore_host) reads fonts with FreeType:
 *
 *   - BDF and PCF bitmap fonts, also gzip-compressed (as X11 ships them), and
 *     TrueType/OpenType fonts. FontChanged reads the open file whole into
 *     memory (inflating it first when it starts with the gzip signature) and
 *     opens the font from there, so glyph lookups never touch the file again.
 *     Fonts larger than FONT_CACHE_MAX_FONT_BYTES (after inflating) are
 *     refused, and so is a font for which FreeType would hold more than
 *     FONT_CACHE_MAX_FREETYPE_BYTES (a bitmap font gets every glyph's
 *     bitmap, as large as its box declares, when it is opened: a small file
 *     of many large empty glyphs would otherwise take hundreds of MB).
 *   - Bitmap fonts are drawn at their own size. A bitmap font with several
 *     sizes is drawn at the one whose height is closest to
 *     FONT_CACHE_PIXEL_SIZE (the smaller one on a tie).
 *   - Outline fonts are rendered in monochrome (no grey levels) at the one
 *     fixed size of FONT_CACHE_PIXEL_SIZE pixels per em.
 *   - Codes are Unicode when the font has a Unicode character map (fonts
 *     encoded ISO10646 or ISO8859-1, and ordinary TrueType fonts). A font
 *     without one uses its first character map, and codes are then the
 *     font's own character codes.
 *   - A glyph larger than the record is cropped to its top-left part: at most
 *     127 columns, at most 127 rows and at most 1024 bitmap bytes; y_offset
 *     then describes the last row kept. Advances beyond -128..127 are
 *     clamped.
 *
 * The cache keeps recently used glyphs, so text that repeats characters asks
 * FreeType for each distinct glyph once. FontCacheInit(cache, bits) sets its
 * size: it keeps up to 2^bits glyphs (bits 0 to 16; other values are brought
 * into that range), and the least recently used glyph makes room for a new
 * one. The text output passes 11, which keeps 2048 glyphs: more than the
 * distinct characters of a page of text, Hangul included.
 *
 * A record is used by one thread at a time.
 */
#ifndef GX_CORE_FONT_CACHE_H
#define GX_CORE_FONT_CACHE_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include "gx/gx_dc.h"

#ifdef __cplusplus
extern "C" {
#endif

/** Pixels per em of outline fonts; also the preferred size among the strikes
 * of a bitmap font. */
#define FONT_CACHE_PIXEL_SIZE 16

/** The largest font FontChanged accepts, in bytes once inflated. */
#define FONT_CACHE_MAX_FONT_BYTES (64L * 1024 * 1024)

/** The most memory FreeType may hold for one font (its tables and, for a
 * bitmap font, every glyph), besides the font file itself. */
#define FONT_CACHE_MAX_FREETYPE_BYTES (64L * 1024 * 1024)

/** Bytes of a glyph's bitmap in FontGlyph. */
#define FONT_GLYPH_BITMAP_BYTES 1024

/** One glyph as ReadFontOfCode delivers it. */
typedef struct FontGlyph {
    /** Rows from the top, each (width + 7) / 8 bytes, leftmost pixel in the
     * most significant bit, 1 = ink. Bits right of width are 0 and bytes
     * after the last row are 0. */
    uint8_t bitmap[FONT_GLYPH_BITMAP_BYTES];
    int8_t advance;   /**< pen movement to the right after the glyph */
    int8_t width;     /**< columns of the glyph box */
    int8_t height;    /**< rows of the glyph box */
    int32_t x_offset; /**< from the pen to the box's left column */
    int32_t y_offset; /**< rows the box's last row lies above the baseline row */
} FontGlyph;

GX_STATIC_ASSERT(offsetof(FontGlyph, advance) == 1024, "advance follows the bitmap");
GX_STATIC_ASSERT(offsetof(FontGlyph, width) == 1025, "width follows advance");
GX_STATIC_ASSERT(offsetof(FontGlyph, height) == 1026, "height follows width");
GX_STATIC_ASSERT(offsetof(FontGlyph, x_offset) == 1028, "x_offset is the next 32-bit word");
GX_STATIC_ASSERT(offsetof(FontGlyph, y_offset) == 1032, "y_offset follows x_offset");

/** The loaded font and its kept glyphs; private to the glyph cache. */
struct FontCacheFont;

/** A glyph cache. A zero-filled record (such as a global) is an empty cache;
 * so is one after FontCacheInit or FontCacheDeInit. */
typedef struct FontCache {
    struct FontCacheFont *font; /**< owned; null while no font is loaded */
    int capacity_bits;          /**< keeps up to 2^capacity_bits glyphs */
    unsigned long renders;      /**< glyphs rendered since the font was loaded */
    unsigned long hits;         /**< glyphs served from the cache since then */
} FontCache;

/** Empties the cache (releasing a font it holds) and sets its size to
 * 2^bits glyphs. The counters restart at 0. */
void FontCacheInit(FontCache *cache, int bits);

/** Releases the loaded font and every kept glyph; the size setting stays, so
 * FontChanged may follow directly. Safe on an empty cache. */
void FontCacheDeInit(FontCache *cache);

/** Loads the font of the open file (read whole from its start), replacing the
 * previous font and forgetting its glyphs. The file stays open and belongs to
 * the caller. Returns 1 when the file is a font FreeType reads, 0 otherwise
 * (null file included); after 0 the cache has no font. */
int FontChanged(FILE *file, FontCache *cache);

/** Fills *glyph with the glyph of code in the loaded font. file is the font
 * file given to FontChanged; a null file means that no font is open and
 * nothing is delivered. Returns 1 when *glyph was filled, 0 when there is no
 * glyph (null file, no font loaded, code not in the font). */
int ReadFontOfCode(FontCache *cache, FILE *file, uint16_t code, FontGlyph *glyph);

#ifdef __cplusplus
}
#endif

#endif /* GX_CORE_FONT_CACHE_H */
