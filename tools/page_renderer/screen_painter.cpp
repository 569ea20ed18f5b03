// Frames, bars, text and pictures drawn with the library's own operations.
#include "tools/page_renderer/screen_painter.h"

#include "gx/core/gx_core.h"
#include "gx/glyphtext/glyphtext.h"

#include <vector>

namespace pages {

gx_rgba colour(int red, int green, int blue)
{
    gx_rgba c;
    gx_color(&c, red, green, blue, 255);
    return c;
}

void ScreenPainter::clear(gx_rgba c)
{
    dc_->clear(dc_, c);
}

void ScreenPainter::fill_rect(int x0, int y0, int x1, int y1, gx_rgba c)
{
    for (int y = y0; y <= y1; ++y)
        dc_->hline(dc_, x0, x1, y, c);
}

void ScreenPainter::frame(int x0, int y0, int x1, int y1, int thickness, gx_rgba c)
{
    for (int i = 0; i < thickness; ++i) {
        dc_->hline(dc_, x0 + i, x1 - i, y0 + i, c);
        dc_->hline(dc_, x0 + i, x1 - i, y1 - i, c);
        dc_->vline(dc_, x0 + i, y0 + i, y1 - i, c);
        dc_->vline(dc_, x1 - i, y0 + i, y1 - i, c);
    }
}

void ScreenPainter::text(int x, int y, const std::string &utf8, gx_rgba c)
{
    // gx_text_out may shorten a long text in place: hand it a copy.
    std::vector<char> copy(utf8.begin(), utf8.end());
    copy.push_back('\0');
    dc_->fg_color = c;
    gx_text_out(dc_, x, y, copy.data());
}

void ScreenPainter::picture(gx_dc *picture, int x, int y)
{
    gx_bitblt(dc_, x, y, picture, 0, 0, picture->width, picture->height);
}

} // namespace pages
