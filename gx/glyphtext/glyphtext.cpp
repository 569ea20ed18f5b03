// Text output with a bitmap font: the current font, and drawing strings
// glyph by glyph through the glyph cache.
#include "gx/glyphtext/glyphtext.h"

#include "gx/glyphtext/glyph_walk.h"

#include "gx/core/gx_core.h"
#include "gx/core/text_codec.h"

#include <climits>
#include <cstdio>
#include <cstdint>
#include <cstring>

extern "C" {
FILE *gx_fontfile = nullptr;
FontCache gx_fontcache = {};
}

namespace {

// Handed to FontCacheInit with every new font; its meaning is the glyph
// cache's (the host cache keeps 2^11 glyphs).
constexpr int kFontCacheSetting = 11;

// Points are worked out in 64 bits so that a pen far out to the side cannot
// overflow; a point beyond the range of int lies outside every context.
void put_pixel(gx_dc *dc, int64_t x, int64_t y, gx_rgba colour)
{
    if (x < INT_MIN || x > INT_MAX || y < INT_MIN || y > INT_MAX)
        return;
    gx_set_pixel(dc, static_cast<int>(x), static_cast<int>(y), colour);
}

// Draws the glyph's last row on row baseline - y_offset and each row before
// it one row higher. Rows that would lie past the end of the bitmap (a glyph
// too large for the record) are not there and are left out.
void draw_glyph(gx_dc *dc, const FontGlyph &glyph, int64_t pen, int64_t baseline, gx_rgba colour)
{
    if (glyph.width <= 0 || glyph.height <= 0)
        return;
    const int row_bytes = (glyph.width + 7) / 8;
    const int64_t left = pen + glyph.x_offset;
    int64_t row_y = baseline - glyph.y_offset;
    for (int r = glyph.height - 1; r >= 0; --r, --row_y) {
        if ((r + 1) * row_bytes > FONT_GLYPH_BITMAP_BYTES)
            continue;
        const uint8_t *row = glyph.bitmap + r * row_bytes;
        for (int col = 0; col < glyph.width; ++col)
            if (row[col / 8] & (0x80u >> (col % 8)))
                put_pixel(dc, left + col, row_y, colour);
    }
}

} // namespace

extern "C" int gx_set_font(const char *path)
{
    if (gx_fontfile != nullptr)
        std::fclose(gx_fontfile);
    gx_fontfile = path != nullptr ? std::fopen(path, "r") : nullptr;
    if (gx_fontfile == nullptr) {
        gx_error_code = GX_ERR_FONT_OPEN;
        return GX_ERR_FONT_OPEN;
    }
    FontCacheInit(&gx_fontcache, kFontCacheSetting);
    FontCacheDeInit(&gx_fontcache);
    FontChanged(gx_fontfile, &gx_fontcache);
    gx_error_code = GX_OK;
    return GX_OK;
}

namespace glyphtext {

const uint16_t *text_codes(const char *text)
{
    // One more element than the codec may fill, for the zero code that ends
    // the codes: a walk always stops inside the array.
    static uint16_t uniString[GX_TEXT_MAX_BYTES + 1];
    size_t length = 0;
    while (length < GX_TEXT_MAX_BYTES && text[length] != '\0')
        ++length;
    convertMultibyteToUnicodeString(text, static_cast<int>(length), uniString, GX_TEXT_MAX_BYTES);
    return uniString;
}

} // namespace glyphtext

extern "C" void gx_text_out(gx_dc *dc, int x, int y, char *text)
{
    if (dc == nullptr || text == nullptr)
        return;
    if (std::strlen(text) > GX_TEXT_MAX_BYTES)
        text[GX_TEXT_MAX_BYTES] = '\0';
    const gx_rgba colour = dc->fg_color;
    glyphtext::walk_glyphs(text, x, [&](const FontGlyph &glyph, int64_t pen) {
        draw_glyph(dc, glyph, pen, y, colour);
    });
}
