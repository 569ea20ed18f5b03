// canvas.h - a small RGBA drawing surface for the sample pictures and the
// pictures of studycheck's template.
//
// Shapes are filled by testing each pixel's centre against the shape, so
// every picture comes out the same on every machine.
#ifndef TOOLS_SAMPLE_ART_CANVAS_H
#define TOOLS_SAMPLE_ART_CANVAS_H

#include <cstdint>
#include <functional>
#include <vector>

namespace sample_art {

struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba &o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

struct Point {
    double x, y;
};

class Canvas {
public:
    Canvas(int width, int height, Rgba background);

    int width() const { return width_; }
    int height() const { return height_; }
    Rgba at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    // Paints every pixel whose centre lies inside the shape.
    void fill(const std::function<bool(double, double)> &inside, Rgba colour);
    void fill_circle(double cx, double cy, double r, Rgba colour);
    void fill_ellipse(double cx, double cy, double rx, double ry, Rgba colour);
    void fill_rect(double x0, double y0, double x1, double y1, Rgba colour);
    void fill_polygon(const std::vector<Point> &points, Rgba colour);
    // A shape with a darker outline of the given width.
    void outlined_circle(double cx, double cy, double r, Rgba fill, Rgba outline, double width = 3);
    void outlined_ellipse(double cx, double cy, double rx, double ry, Rgba fill, Rgba outline,
                          double width = 3);

private:
    int width_, height_;
    std::vector<Rgba> pixels_;
};

// The points of a polygon shrunk towards its centre by `by` pixels (roughly).
std::vector<Point> shrink(const std::vector<Point> &points, double by);

// A regular star with n points.
std::vector<Point> star_points(double cx, double cy, double outer, double inner, int n);

} // namespace sample_art

#endif // TOOLS_SAMPLE_ART_CANVAS_H
