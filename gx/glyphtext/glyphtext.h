/**
 * @file
 * glyphtext.h - text output into device contexts with a bitmap font.
 *
 * gx_set_font makes a font file current; gx_text_out draws a string with it:
 * the string is converted to 16-bit codes, the glyph cache is asked for each
 * code's glyph, and every ink pixel is set in the context's foreground colour
 * through gx_set_pixel, which ignores points outside the context.
 *
 * The module keeps one current font (gx_fontfile, gx_fontcache) and a static
 * code buffer: calls must come from one thread.
 */
#ifndef GX_GLYPHTEXT_GLYPHTEXT_H
#define GX_GLYPHTEXT_GLYPHTEXT_H

#include <stdio.h>

#include "gx/gx_dc.h"
#include "gx/core/font_cache.h"

#ifdef __cplusplus
extern "C" {
#endif

/** Bytes of a string gx_text_out draws; a longer string is cut in place. */
#define GX_TEXT_MAX_BYTES 1024

/** The open current font file; null before the first successful gx_set_font
 * and after a failed one. */
extern FILE *gx_fontfile;

/** The glyph cache of the current font. */
extern FontCache gx_fontcache;

/** Closes the current font file, then opens path as the new one and loads it
 * into the glyph cache. Returns GX_OK (0), or GX_ERR_FONT_OPEN (11) when the
 * file cannot be opened (a null path included): then no font is current
 * and text draws nothing. The result is also stored in gx_error_code. */
int gx_set_font(const char *path);

/** Draws text (UTF-8) into dc with the pen starting at column x on baseline
 * row y, rows counted from the top. Glyphs are drawn bottom row first,
 * growing upward from the baseline; a code without a glyph is skipped
 * without moving the pen. A string longer than GX_TEXT_MAX_BYTES is cut to
 * that length in place (a zero byte is written at that index), so it must be
 * writable. A null dc or text draws nothing.
 *
 * Two things are left out rather than drawn wrongly. A glyph whose rows need
 * more than the 1024-byte bitmap of its FontGlyph record (FONT_GLYPH_BITMAP_BYTES;
 * (width + 7) / 8 bytes a row) is drawn only with the rows that lie wholly
 * inside the record; the rows beyond it are not there and are not drawn.
 * Points are worked out in 64 bits, so pens and offsets far out to the side
 * cannot overflow: a point whose column or row lies beyond the range of int
 * is not drawn (it is outside every context) and is not passed to
 * gx_set_pixel. */
void gx_text_out(gx_dc *dc, int x, int y, char *text);

#ifdef __cplusplus
}
#endif

#endif /* GX_GLYPHTEXT_GLYPHTEXT_H */
