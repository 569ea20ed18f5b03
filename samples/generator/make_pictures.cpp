// make_sample_pictures DATADIR: draws the pictures of the sample study data
// and writes them in every format the graphics library reads, so that the
// demo exercises each reader. They go where the word pages name them, in the
// folder of each page's path:
//
//   fruit/apple.bmp    24 bits, uncompressed      fruit/pear.jpg       colour JPEG
//   fruit/grape.bmp    8 bits, run-length encoded fruit/lemon.jpg      colour JPEG
//   shapes/circle.bmp  16 bits, 5-6-5 bit fields  shapes/triangle.jpg  grayscale JPEG
//   shapes/square.bmp  4 bits, uncompressed       shapes/star.bmp      1 bit, uncompressed
//   icons.png          sprite sheet of four 32x32 icons (star, heart, clock, check)
//
// The pictures are drawn from code, so they are the same on every machine.
#include "samples/generator/canvas.h"
#include "samples/generator/image_files.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

using namespace samples;

namespace {

constexpr int kSize = 160;
constexpr Rgba kWhite{255, 255, 255, 255};

Rgba rgb(uint8_t r, uint8_t g, uint8_t b)
{
    return {r, g, b, 255};
}

Canvas apple()
{
    Canvas c(kSize, kSize, kWhite);
    c.fill_rect(77, 22, 84, 50, rgb(110, 70, 30));                      // stem
    c.outlined_ellipse(104, 34, 22, 11, rgb(70, 170, 60), rgb(30, 100, 30)); // leaf
    c.outlined_circle(62, 95, 46, rgb(215, 30, 40), rgb(130, 10, 20));
    c.outlined_circle(98, 95, 46, rgb(215, 30, 40), rgb(130, 10, 20));
    c.fill_circle(62, 95, 43, rgb(215, 30, 40)); // join the two halves
    c.fill_ellipse(58, 78, 10, 16, rgb(250, 150, 150)); // highlight
    return c;
}

Canvas pear()
{
    Canvas c(kSize, kSize, kWhite);
    c.fill_rect(77, 12, 83, 36, rgb(110, 70, 30));
    c.outlined_circle(80, 60, 28, rgb(190, 200, 60), rgb(110, 120, 20));
    c.outlined_circle(80, 108, 44, rgb(190, 200, 60), rgb(110, 120, 20));
    c.fill_circle(80, 60, 25, rgb(190, 200, 60));
    c.fill_ellipse(66, 100, 8, 14, rgb(235, 240, 160));
    return c;
}

// Few flat colours: a picture that run-length encoding suits.
Canvas grape()
{
    Canvas c(kSize, kSize, kWhite);
    const Rgba fill = rgb(120, 50, 150), line = rgb(60, 20, 80);
    c.fill_rect(77, 14, 83, 34, rgb(110, 70, 30));
    c.fill_ellipse(104, 28, 22, 10, rgb(70, 170, 60));
    const int rows[][2] = {{4, 44}, {3, 72}, {2, 100}, {1, 128}};
    for (const auto &row : rows)
        for (int i = 0; i < row[0]; ++i)
            c.outlined_circle(80 + (i - (row[0] - 1) / 2.0) * 28, row[1], 15, fill, line);
    return c;
}

Canvas lemon()
{
    Canvas c(kSize, kSize, kWhite);
    c.fill_polygon({{12, 80}, {40, 60}, {40, 100}}, rgb(200, 170, 0));
    c.fill_polygon({{148, 80}, {120, 60}, {120, 100}}, rgb(200, 170, 0));
    c.outlined_ellipse(80, 80, 62, 44, rgb(250, 225, 40), rgb(200, 170, 0));
    c.fill_ellipse(62, 66, 16, 8, rgb(255, 245, 170));
    return c;
}

Canvas circle()
{
    Canvas c(kSize, kSize, kWhite);
    c.outlined_circle(80, 80, 64, rgb(40, 110, 220), rgb(10, 40, 120), 5);
    return c;
}

// At most 16 colours for the 4-bit file.
Canvas square()
{
    Canvas c(kSize, kSize, kWhite);
    c.fill_rect(20, 20, 140, 140, rgb(170, 80, 0));
    c.fill_rect(26, 26, 134, 134, rgb(250, 150, 30));
    return c;
}

Canvas triangle()
{
    Canvas c(kSize, kSize, kWhite);
    const std::vector<Point> t = {{80, 14}, {150, 142}, {10, 142}};
    c.fill_polygon(t, rgb(40, 40, 40));
    c.fill_polygon(shrink(t, 12), rgb(150, 150, 150));
    return c;
}

// Two colours for the 1-bit file.
Canvas star()
{
    Canvas c(kSize, kSize, kWhite);
    c.fill_polygon(star_points(80, 84, 72, 30, 5), rgb(0, 0, 0));
    return c;
}

// Four 32x32 icons side by side on white.
Canvas icons()
{
    Canvas c(4 * 32, 32, kWhite);
    c.fill_polygon(star_points(16, 17, 15, 6, 5), rgb(240, 180, 0));
    c.fill_circle(32 + 10, 12, 8, rgb(220, 30, 60));
    c.fill_circle(32 + 22, 12, 8, rgb(220, 30, 60));
    c.fill_polygon({{32 + 3, 15}, {32 + 29, 15}, {32 + 16, 29}}, rgb(220, 30, 60));
    c.outlined_circle(64 + 16, 16, 14, kWhite, rgb(30, 80, 200), 3);
    c.fill_rect(64 + 15, 6, 64 + 17, 17, rgb(30, 30, 30));
    c.fill_rect(64 + 15, 15, 64 + 24, 17, rgb(30, 30, 30));
    c.fill_polygon({{96 + 4, 16}, {96 + 9, 11}, {96 + 14, 17}, {96 + 25, 5}, {96 + 29, 10},
                    {96 + 14, 27}},
                   rgb(40, 170, 70));
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_pictures DATADIR\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    std::error_code error;
    for (const char *folder : {"fruit", "shapes"})
        std::filesystem::create_directories(dir + folder, error);
    const bool ok = write_bmp24(apple(), dir + "fruit/apple.bmp") &&
                    write_jpeg(pear(), false, 90, dir + "fruit/pear.jpg") &&
                    write_bmp_indexed(grape(), 8, true, dir + "fruit/grape.bmp") &&
                    write_jpeg(lemon(), false, 90, dir + "fruit/lemon.jpg") &&
                    write_bmp16_565(circle(), dir + "shapes/circle.bmp") &&
                    write_bmp_indexed(square(), 4, false, dir + "shapes/square.bmp") &&
                    write_jpeg(triangle(), true, 90, dir + "shapes/triangle.jpg") &&
                    write_bmp_indexed(star(), 1, false, dir + "shapes/star.bmp") &&
                    write_png_rgba(icons(), dir + "icons.png");
    if (!ok) {
        std::fprintf(stderr, "make_sample_pictures: cannot write the pictures into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
