// Measuring a text glyph by glyph through the glyph cache, the way the text
// output walks it, without drawing.
#include "tools/gxtool/text_extent.h"

#include "gx/core/font_cache.h"
#include "gx/core/text_codec.h"
#include "gx/glyphtext/glyphtext.h"

#include <algorithm>
#include <cstring>

namespace gxtool {

text_extent measure_text(const char *text)
{
    static uint16_t codes[GX_TEXT_MAX_BYTES + 1];
    const size_t length = std::min<size_t>(std::strlen(text), GX_TEXT_MAX_BYTES);
    convertMultibyteToUnicodeString(text, static_cast<int>(length), codes, GX_TEXT_MAX_BYTES);

    text_extent extent;
    bool has_rows = false;
    int64_t pen = 0;
    for (const uint16_t *code = codes; *code != 0; ++code) {
        FontGlyph glyph;
        if (ReadFontOfCode(&gx_fontcache, gx_fontfile, *code, &glyph) == 0)
            continue;
        extent.has_glyphs = true;
        if (glyph.width > 0 && glyph.height > 0) {
            const int64_t left = pen + glyph.x_offset;
            const int64_t last_row = -static_cast<int64_t>(glyph.y_offset);
            extent.left = std::min(extent.left, left);
            extent.right = std::max(extent.right, left + glyph.width);
            extent.top = has_rows ? std::min(extent.top, last_row - glyph.height + 1)
                                  : last_row - glyph.height + 1;
            extent.bottom = has_rows ? std::max(extent.bottom, last_row + 1) : last_row + 1;
            has_rows = true;
        }
        pen += glyph.advance;
        extent.left = std::min(extent.left, pen);
        extent.right = std::max(extent.right, pen);
    }
    return extent;
}

} // namespace gxtool
