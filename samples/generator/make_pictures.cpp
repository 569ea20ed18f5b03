// make_sample_pictures DATADIR: draws the pictures of the sample study data
// and writes them in every format the graphics library reads, so that the
// demo exercises each reader. They go where the word pages name them, in the
// folder of each page's path:
//
//   fruit/apple.bmp    24 bits, uncompressed      fruit/pear.jpg       colour JPEG
//   fruit/grape.bmp    8 bits, run-length encoded fruit/lemon.jpg      colour JPEG
//   shapes/circle.bmp  16 bits, 5-6-5 bit fields  shapes/triangle.jpg  grayscale JPEG
//   shapes/square.bmp  4 bits, uncompressed       shapes/star.bmp      1 bit, uncompressed
//   icons.png          the icon sheet: four 32x32 icons (star, heart, clock, check),
//                      drawn by tools/sample_art as studycheck's template has it
//
// The pictures are drawn from code, so they are the same on every machine.
#include "tools/sample_art/canvas.h"
#include "tools/sample_art/icon_art.h"
#include "tools/sample_art/picture_files.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

using namespace sample_art;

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
    c.fill_rect(77, 22, 84, 50, rgb(110, 70, 30));                           // stem
    c.outlined_ellipse(104, 34, 22, 11, rgb(70, 170, 60), rgb(30, 100, 30)); // leaf
    c.outlined_circle(62, 95, 46, rgb(215, 30, 40), rgb(130, 10, 20));
    c.outlined_circle(98, 95, 46, rgb(215, 30, 40), rgb(130, 10, 20));
    c.fill_circle(62, 95, 43, rgb(215, 30, 40));        // join the two halves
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
    const bool ok = write_file(dir + "fruit/apple.bmp", bmp24_file(apple())) &&
                    write_file(dir + "fruit/pear.jpg", jpeg_file(pear(), false, 90)) &&
                    write_file(dir + "fruit/grape.bmp", bmp_indexed_file(grape(), 8, true)) &&
                    write_file(dir + "fruit/lemon.jpg", jpeg_file(lemon(), false, 90)) &&
                    write_file(dir + "shapes/circle.bmp", bmp16_565_file(circle())) &&
                    write_file(dir + "shapes/square.bmp", bmp_indexed_file(square(), 4, false)) &&
                    write_file(dir + "shapes/triangle.jpg", jpeg_file(triangle(), true, 90)) &&
                    write_file(dir + "shapes/star.bmp", bmp_indexed_file(star(), 1, false)) &&
                    write_file(dir + "icons.png", png_rgba_file(icon_sheet()));
    if (!ok) {
        std::fprintf(stderr, "make_sample_pictures: cannot write the pictures into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
