// Measuring a text by the same glyph walk that gx_text_out draws with,
// without drawing.
#include "tools/gxtool/text_extent.h"

#include "gx/glyphtext/glyph_walk.h"

#include <algorithm>

namespace gxtool {

TextExtent measure_text(const char *text)
{
    TextExtent extent;
    bool has_rows = false;
    // Columns are half-open, so a pen position is folded in as a bound on both sides: the pen's
    // travel from its start to its end counts even where no glyph box reaches.
    auto widen = [&](int64_t column) {
        extent.left = std::min(extent.left, column);
        extent.right = std::max(extent.right, column);
    };
    const int64_t end = glyphtext::walk_glyphs(text, 0, [&](const FontGlyph &glyph, int64_t pen) {
        extent.has_glyphs = true;
        widen(pen);
        // A glyph without pixels, such as a space, still widens the columns by its pen position
        // but adds no rows.
        if (glyph.width <= 0 || glyph.height <= 0)
            return;
        const int64_t left = pen + glyph.x_offset;
        // y_offset counts upward from the baseline while rows count downward. For a glyph 3 high
        // with y_offset -2, last_row is 2 and first_row is 0, so its rows are [0, 3).
        const int64_t last_row = -static_cast<int64_t>(glyph.y_offset);
        const int64_t first_row = last_row - glyph.height + 1;
        extent.left = std::min(extent.left, left);
        extent.right = std::max(extent.right, left + glyph.width);
        // The first box replaces the default rows [0, 1) instead of merging with them, so a text
        // whose boxes all sit above the baseline does not reach row 0.
        extent.top = has_rows ? std::min(extent.top, first_row) : first_row;
        extent.bottom = has_rows ? std::max(extent.bottom, last_row + 1) : last_row + 1;
        has_rows = true;
    });
    // The final pen position counts as well, so trailing advances such as spaces widen the
    // columns.
    widen(end);
    return extent;
}

} // namespace gxtool
