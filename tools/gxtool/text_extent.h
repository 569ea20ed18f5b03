// text_extent.h - the room a text takes when drawn with the current font.
#ifndef TOOLS_GXTOOL_TEXT_EXTENT_H
#define TOOLS_GXTOOL_TEXT_EXTENT_H

#include <cstdint>

namespace gxtool {

// Relative to a pen that starts at column 0 on baseline row 0, rows counted
// downward as in a context.
struct TextExtent {
    bool has_glyphs = false; // some code of the text has a glyph in the font
    int64_t left = 0;        // columns [left, right): the glyph boxes and the
    int64_t right = 0;       //   pen's travel from start to end
    int64_t top = 0;         // rows [top, bottom): the glyph boxes; the
    int64_t bottom = 1;      //   baseline row alone when no box has rows
};

// Measures text (UTF-8) as gx_text_out draws it with the current font
// (gx_set_font): through the same glyph walk (gx/glyphtext/glyph_walk.h),
// so the same first 1024 bytes, the same glyphs and advances.
TextExtent measure_text(const char *text);

} // namespace gxtool

#endif // TOOLS_GXTOOL_TEXT_EXTENT_H
