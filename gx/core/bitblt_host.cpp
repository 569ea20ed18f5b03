// Host implementation of the graphics core's rectangle copy.
//
// The rectangle is clipped to both contexts first. Contexts of the same
// direct-colour format (16 bits with the same masks, 24 bits, 32 bits with
// the same masks) are copied a row at a time with memmove; every other pair
// goes pixel by pixel through the contexts' own get_pixel and set_pixel
// operations, which convert between formats and palettes.
//
// Source and destination may be the same context with overlapping
// rectangles (scrolling, say): rows and pixels are then visited in the
// order that reads every source pixel before it is overwritten.
#include "gx/core/gx_core.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Moves the start of a span that begins before 0 and cuts its length so that
// it ends inside [0, limit). `a` is the position in one context, `b` the
// position in the other, `n` the shared length.
void clip_span(int64_t &a, int64_t &b, int64_t &n, int64_t limit_a, int64_t limit_b)
{
    if (a < 0) {
        b -= a;
        n += a;
        a = 0;
    }
    if (b < 0) {
        a -= b;
        n += b;
        b = 0;
    }
    n = std::min({n, limit_a - a, limit_b - b});
}

bool same_direct_format(const gx_dc *a, const gx_dc *b)
{
    if (a->bpp != b->bpp || a->pixels == nullptr || b->pixels == nullptr)
        return false;
    if (a->bpp == 24)
        return true;
    if (a->bpp != 16 && a->bpp != 32)
        return false;
    if (a->palette == nullptr || b->palette == nullptr)
        return false;
    return std::memcmp(a->palette, b->palette, 3 * sizeof(uint32_t)) == 0;
}

uint8_t *row_start(const gx_dc *dc, int64_t y)
{
    return dc->pixels + (dc->height - 1 - y) * static_cast<int64_t>(dc->stride);
}

} // namespace

extern "C" int gx_bitblt(gx_dc *dst, int dst_x, int dst_y, gx_dc *src, int src_x, int src_y,
                         int width, int height)
{
    if (dst == nullptr || src == nullptr || width <= 0 || height <= 0)
        return 0;

    int64_t sx = src_x, dx = dst_x, w = width;
    int64_t sy = src_y, dy = dst_y, h = height;
    clip_span(sx, dx, w, src->width, dst->width);
    clip_span(sy, dy, h, src->height, dst->height);
    if (w <= 0 || h <= 0)
        return 0;

    // Walk backwards along an axis when, within one context, the copy moves
    // towards higher positions along it.
    const bool same = src == dst;
    const bool rows_backward = same && dy > sy;
    const bool columns_backward = same && dx > sx;

    if (same_direct_format(src, dst)) {
        const int64_t bytes_per_pixel = src->bpp / 8;
        for (int64_t i = 0; i < h; ++i) {
            const int64_t r = rows_backward ? h - 1 - i : i;
            std::memmove(row_start(dst, dy + r) + dx * bytes_per_pixel,
                         row_start(src, sy + r) + sx * bytes_per_pixel,
                         static_cast<size_t>(w * bytes_per_pixel));
        }
        return static_cast<int>(h);
    }

    if (src->get_pixel == nullptr || dst->set_pixel == nullptr)
        return 0;
    for (int64_t i = 0; i < h; ++i) {
        const int64_t r = rows_backward ? h - 1 - i : i;
        for (int64_t j = 0; j < w; ++j) {
            const int64_t c = columns_backward ? w - 1 - j : j;
            uint8_t rgba[4];
            src->get_pixel(src, static_cast<int32_t>(sx + c), static_cast<int32_t>(sy + r), rgba);
            const gx_rgba colour = {rgba[0], rgba[1], rgba[2], rgba[3]};
            dst->set_pixel(dst, static_cast<int32_t>(dx + c), static_cast<int32_t>(dy + r), colour);
        }
    }
    return static_cast<int>(h);
}
