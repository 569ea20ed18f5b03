// canvas.cpp - filling shapes pixel by pixel on the sample pictures' canvas.
#include "tools/sample_art/canvas.h"

#include <cmath>

namespace sample_art {

// Every pixel starts as background, stored row by row as y * width + x, the same order at() reads.
Canvas::Canvas(int width, int height, Rgba background)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, background)
{
}

// Each pixel is tested at its centre (x + 0.5, y + 0.5); a later fill overwrites an earlier one,
// with no blending, and alpha is stored as given.
void Canvas::fill(const std::function<bool(double, double)> &inside, Rgba colour)
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (inside(x + 0.5, y + 0.5))
                pixels_[static_cast<size_t>(y) * width_ + x] = colour;
}

void Canvas::fill_circle(double cx, double cy, double r, Rgba colour)
{
    fill_ellipse(cx, cy, r, r, colour);
}

void Canvas::fill_ellipse(double cx, double cy, double rx, double ry, Rgba colour)
{
    fill(
        [=](double x, double y) {
            // Scales to the unit circle, so a centre is inside when the sum is at most 1, the edge
            // included.
            const double dx = (x - cx) / rx, dy = (y - cy) / ry;
            return dx * dx + dy * dy <= 1.0;
        },
        colour);
}

void Canvas::fill_rect(double x0, double y0, double x1, double y1, Rgba colour)
{
    // Half-open: fill_rect(15, 6, 17, 17) covers columns 15 and 16, whose centres are 15.5 and
    // 16.5.
    fill([=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, colour);
}

void Canvas::fill_polygon(const std::vector<Point> &points, Rgba colour)
{
    fill(
        [&](double x, double y) {
            // Even-odd rule: count the edges a ray to the right crosses.
            bool inside = false;
            // j trails i, starting at the last point, so the closing edge from the last point to
            // the first is tested too.
            for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const Point &a = points[i], &b = points[j];
                // Only edges whose ends lie on opposite sides of the pixel's row count, which also
                // keeps b.y - a.y from being zero.
                if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                    inside = !inside;
            }
            return inside;
        },
        colour);
}

void Canvas::outlined_circle(double cx, double cy, double r, Rgba fill, Rgba outline, double width)
{
    // The outline disc goes down first, and the smaller fill disc over it leaves a ring width
    // pixels wide.
    fill_circle(cx, cy, r, outline);
    fill_circle(cx, cy, r - width, fill);
}

void Canvas::outlined_ellipse(double cx, double cy, double rx, double ry, Rgba fill, Rgba outline,
                              double width)
{
    fill_ellipse(cx, cy, rx, ry, outline);
    fill_ellipse(cx, cy, rx - width, ry - width, fill);
}

std::vector<Point> shrink(const std::vector<Point> &points, double by)
{
    Point centre{0, 0};
    for (const Point &p : points) {
        centre.x += p.x / points.size();
        centre.y += p.y / points.size();
    }
    std::vector<Point> out;
    for (const Point &p : points) {
        const double dx = p.x - centre.x, dy = p.y - centre.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        // Each point moves along its line to the centroid, not along the edges' normals: at
        // distance 10 with by = 3, k = 0.7 puts it 7 from the centre; points nearer than by
        // collapse onto the centre.
        const double k = length > by ? (length - by) / length : 0.0;
        out.push_back({centre.x + dx * k, centre.y + dy * k});
    }
    return out;
}

std::vector<Point> star_points(double cx, double cy, double outer, double inner, int n)
{
    std::vector<Point> out;
    const double pi = std::acos(-1.0);
    for (int i = 0; i < 2 * n; ++i) {
        // There are 2n vertices alternating outer and inner, pi / n apart, the first straight up
        // because y grows downward; n = 5 gives ten points 36 degrees apart.
        const double angle = -pi / 2 + i * pi / n;
        const double r = i % 2 == 0 ? outer : inner;
        out.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    return out;
}

} // namespace sample_art
