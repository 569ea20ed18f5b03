// glyph_walk.h - the walk of a text's glyphs that gx_text_out draws, shared
// with whoever must know the room a text takes (gxtool text sizes its image
// with it), so that measuring cannot drift from drawing. Internal to the
// graphics library's C++ side: not installed, not C.
#ifndef GX_GLYPHTEXT_GLYPH_WALK_H
#define GX_GLYPHTEXT_GLYPH_WALK_H

#include "gx/core/font_cache.h"
#include "gx/glyphtext/glyphtext.h"

#include <cstdint>

namespace glyphtext {

// The 16-bit codes of the text's first GX_TEXT_MAX_BYTES bytes, ended by a
// zero code, in a static array that the next call overwrites.
const uint16_t *text_codes(const char *text);

// Calls visit(glyph, pen) for each code of the text that has a glyph in the
// current font, in order, the pen starting at `pen` and moving right by
// each glyph's advance; a code without a glyph is skipped without moving
// the pen. Returns where the pen ends.
template <typename Visit>
int64_t walk_glyphs(const char *text, int64_t pen, Visit &&visit)
{
    for (const uint16_t *code = text_codes(text); *code != 0; ++code) {
        FontGlyph glyph;
        if (ReadFontOfCode(&gx_fontcache, gx_fontfile, *code, &glyph) == 0)
            continue;
        visit(static_cast<const FontGlyph &>(glyph), pen);
        pen += glyph.advance;
    }
    return pen;
}

} // namespace glyphtext

#endif // GX_GLYPHTEXT_GLYPH_WALK_H
