// Drawing the four icons of the screen.
#include "tools/sample_art/icon_art.h"

namespace sample_art {

Canvas icon_sheet()
{
    const Rgba white{255, 255, 255, 255};
    const auto rgb = [](uint8_t r, uint8_t g, uint8_t b) { return Rgba{r, g, b, 255}; };
    // Four 32-pixel cells side by side, each icon shifted by 0, 32, 64 or 96 in x.
    Canvas c(4 * 32, 32, white);
    // The star, then a heart of two circles and a triangle, a clock of a ring and two hands, and a
    // check of six points.
    c.fill_polygon(star_points(16, 17, 15, 6, 5), rgb(240, 180, 0));
    c.fill_circle(32 + 10, 12, 8, rgb(220, 30, 60));
    c.fill_circle(32 + 22, 12, 8, rgb(220, 30, 60));
    c.fill_polygon({{32 + 3, 15}, {32 + 29, 15}, {32 + 16, 29}}, rgb(220, 30, 60));
    c.outlined_circle(64 + 16, 16, 14, white, rgb(30, 80, 200), 3);
    // Hands two pixels wide in columns 79 and 80, the upright one from row 6 to 17.
    c.fill_rect(64 + 15, 6, 64 + 17, 17, rgb(30, 30, 30));
    c.fill_rect(64 + 15, 15, 64 + 24, 17, rgb(30, 30, 30));
    c.fill_polygon(
        {{96 + 4, 16}, {96 + 9, 11}, {96 + 14, 17}, {96 + 25, 5}, {96 + 29, 10}, {96 + 14, 27}},
        rgb(40, 170, 70));
    return c;
}

} // namespace sample_art
