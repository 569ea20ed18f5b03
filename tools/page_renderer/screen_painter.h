// screen_painter.h - draws the parts of an e-book screen into a device
// context with the library's own operations: line operations for frames
// and bars, the current font for text, gx_bitblt for pictures and icons.
#ifndef TOOLS_PAGE_RENDERER_SCREEN_PAINTER_H
#define TOOLS_PAGE_RENDERER_SCREEN_PAINTER_H

#include "gx/gx_dc.h"

#include <string>

namespace pages {

class ScreenPainter {
public:
    explicit ScreenPainter(gx_dc *screen) : dc_(screen) {}

    void clear(gx_rgba colour);
    // Rows y0..y1 of columns x0..x1 (inclusive), with the context's hline.
    void fill_rect(int x0, int y0, int x1, int y1, gx_rgba colour);
    // A frame `thickness` pixels wide inside the rectangle, with hline and vline.
    void frame(int x0, int y0, int x1, int y1, int thickness, gx_rgba colour);
    // UTF-8 text with its baseline at y, in the given colour.
    void text(int x, int y, const std::string &utf8, gx_rgba colour);
    // Copies the whole of picture with its top-left corner at (x, y).
    void picture(gx_dc *picture, int x, int y);

private:
    gx_dc *dc_;
};

gx_rgba colour(int red, int green, int blue);

} // namespace pages

#endif // TOOLS_PAGE_RENDERER_SCREEN_PAINTER_H
