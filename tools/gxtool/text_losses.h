// text_losses.h - what `gxtool text` cannot draw as it was given: the
// characters the font has no glyph for (gx_text_out skips them), control
// characters (drawn as the font's glyph for them, never as a line break or
// a tab), characters above U+FFFF and bytes that are no UTF-8 (the text
// codec makes each U+FFFD), the bytes after the first GX_TEXT_MAX_BYTES
// (never read), and what a given size cuts off. Each is told as a warning; the picture is
// still written.
#ifndef TOOLS_GXTOOL_TEXT_LOSSES_H
#define TOOLS_GXTOOL_TEXT_LOSSES_H

#include "tools/gxtool/text_extent.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gxtool {

struct TextLosses {
    std::vector<uint16_t> missing; // distinct codes without a glyph, in order
    int missing_count = 0;         // every one of them
    std::vector<uint16_t> controls; // distinct control codes, in order
    int control_count = 0;
    bool controls_drawn = false; // the font has a glyph for some of them
    std::size_t bytes_unread = 0; // past GX_TEXT_MAX_BYTES
    int replaced = 0; // characters above U+FFFF or bytes that are no UTF-8,
                      // which the codec turns into U+FFFD
};

// Looks at text (UTF-8) as gx_text_out reads it with the current font.
TextLosses find_text_losses(const char *text);

// The warnings, each a sentence, e.g. "the font has no glyph for 2
// characters of the text, which are left out: U+D55C 한 (twice)": the
// character losses are about the font, the cut about the output.
std::vector<std::string> character_warnings(const TextLosses &losses);
// "" when the text fits width x height (drawn from the extent's top left).
std::string cut_warning(const TextExtent &extent, int width, int height);

} // namespace gxtool

#endif // TOOLS_GXTOOL_TEXT_LOSSES_H
