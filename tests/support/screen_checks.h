// screen_checks.h - looking at rendered screens for what matters (ink in
// the query band, pictures in their cells, the marked answer box) rather
// than pixel by pixel; for the demo's test and studycheck's.
#ifndef TESTS_SUPPORT_SCREEN_CHECKS_H
#define TESTS_SUPPORT_SCREEN_CHECKS_H

#include "tools/page_renderer/page_renderer.h"
#include "gx/core/gx_core.h"

#include <cstdint>
#include <string>

namespace screen_checks {

// A PNG file read back into a context (null when it cannot be read).
struct Png {
    gx_dc *dc;
    explicit Png(const std::string &path) : dc(gx_png_open(path.c_str())) {}
    ~Png() { gx_png_close(dc); }
    Png(const Png &) = delete;
    Png &operator=(const Png &) = delete;
};

struct ScreenPixel {
    int r, g, b;
};

inline ScreenPixel pixel(gx_dc *dc, int x, int y)
{
    uint8_t p[4];
    dc->get_pixel(dc, x, y, p);
    return {p[0], p[1], p[2]};
}

// Pixels of the rectangle (shrunk by `inset`) for which the test holds.
template <typename Test>
int count(gx_dc *dc, pages::Rect r, int inset, Test test)
{
    int n = 0;
    for (int y = r.y0 + inset; y <= r.y1 - inset; ++y)
        for (int x = r.x0 + inset; x <= r.x1 - inset; ++x)
            n += test(pixel(dc, x, y)) ? 1 : 0;
    return n;
}

inline bool dark(ScreenPixel p)
{
    return p.r < 80 && p.g < 80 && p.b < 80;
}

inline bool not_paper(ScreenPixel p)
{
    return p.r < 230 || p.g < 230 || p.b < 230;
}

// The answer box k (0..3) is filled as the page's answer.
inline bool answer_marked(gx_dc *dc, int k)
{
    const pages::Rect box = pages::answer_box(k);
    const ScreenPixel inside = pixel(dc, box.x0 + 4, box.y0 + 4);
    return inside.g > inside.r + 20;
}

} // namespace screen_checks

#endif // TESTS_SUPPORT_SCREEN_CHECKS_H
