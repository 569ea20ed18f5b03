// page_png.h - a rendered screen as a PNG file's bytes, made for pages of
// few colours: read once into RGB rows (which the overview sheet shrinks
// too), then written as an 8-bit palette PNG when the screen holds at most
// 256 colours (pages of text, frames and BMP pictures do), else as an 8-bit
// RGB PNG. Both are lossless: the PNG decodes to exactly the colours the
// screen's get_pixel reports.
//
// Why these settings: a palette pixel is one byte instead of three, rows of
// a page repeat themselves, so no filter is needed and zlib's run-length
// strategy finds nearly all that its default search finds, several times
// faster. RGB rows take the "sub" filter, which turns flat runs into zeros.
#ifndef TOOLS_PAGE_RENDERER_PAGE_PNG_H
#define TOOLS_PAGE_RENDERER_PAGE_PNG_H

#include "gx/gx_dc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pages {

struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // red, green, blue; the top row first
    // A 16-bit screen of at most 256 colours also gets its palette while it
    // is read: palette (red, green, blue each) and one index a pixel.
    std::vector<uint8_t> palette;
    std::vector<uint8_t> indexes;
};

// The colours of every pixel of screen, as its get_pixel reports them.
// Empty (width 0) for a null context.
ScreenPixels screen_pixels(const gx_dc *screen);

// The PNG file of pixels in png. False when it cannot be encoded (no pixels,
// memory).
bool encode_page_png(const ScreenPixels &pixels, std::string &png);

} // namespace pages

#endif // TOOLS_PAGE_RENDERER_PAGE_PNG_H
