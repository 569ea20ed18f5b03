// Fuzz target: the input as the font file of gx_set_font, then gx_text_out
// through the glyph cache, and the glyphs the cache delivers.
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/scratch_file.h"

#include "gx/core/font_cache.h"
#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "gx/glyphtext/glyphtext.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// ASCII, Latin-1, Greek, Hangul (U+AC00 among them), the replacement
// character, a control code, malformed bytes, and repeats that the cache
// serves a second time.
constexpr char kSample[] = "AaBbCcDdg 09!~\t\n\x01 \xC3\xA9\xC3\xBF \xCE\xA9 "
                           "\xEA\xB0\x80\xED\x95\x9C\xEA\xB8\x80 \xEF\xBF\xBD \xEF\xBF\xBF "
                           "\xFF\xC3 AAAA \xEA\xB0\x80\xEA\xB0\x80";

// The codes of the sample and a few more the seeds' fonts hold.
constexpr uint16_t kCodes[] = {0x00, 0x0A, 0x20,  'A',    'B',    'C',    'D',
                               'g',  0xE9, 0x3A9, 0xAC00, 0xD55C, 0xFFFD, 0xFFFF};

// A delivered glyph fits its record: its rows take at most the bitmap, and
// the bytes after them are zero.
void check_glyph(uint16_t code)
{
    FontGlyph glyph;
    std::memset(&glyph, 0xA5, sizeof glyph);
    if (ReadFontOfCode(&gx_fontcache, gx_fontfile, code, &glyph) == 0)
        return;
    size_t used = 0;
    if (glyph.width > 0 && glyph.height > 0)
        used = static_cast<size_t>((glyph.width + 7) / 8) * static_cast<size_t>(glyph.height);
    fuzz::check(used <= sizeof glyph.bitmap, "a glyph's rows fit its bitmap");
    fuzz::check(
        std::all_of(glyph.bitmap + used, std::end(glyph.bitmap), [](uint8_t b) { return b == 0; }),
        "the bitmap after a glyph's rows is zero");
}

} // namespace

int fuzz_text_out(const uint8_t *data, size_t size)
{
    const fuzz::ScratchFile &file = fuzz::input_as_file(data, size);
    fuzz::check(gx_set_font(file.path().c_str()) == GX_OK, "an existing font file opens");
    gx_dc *dc = gx_bmp_create(40, 24, 24, 0);
    fuzz::check(dc != nullptr, "a canvas");
    char text[sizeof kSample];
    std::memcpy(text, kSample, sizeof kSample);
    gx_text_out(dc, 2, 18, text);
    gx_text_out(dc, -6, 3, text); // glyphs across the left and top edges
    gx_bmp_close(dc);
    for (uint16_t code : kCodes)
        check_glyph(code);
    return 0;
}
