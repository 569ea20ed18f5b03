// bdf_writer.h - bitmap fonts as BDF text: the glyph tables of the text
// tests and the fuzz seeds.
#ifndef TOOLS_IMAGE_WRITERS_BDF_WRITER_H
#define TOOLS_IMAGE_WRITERS_BDF_WRITER_H

#include <string>
#include <vector>

namespace image_writers {

// One glyph of a BDF font. Rows are hexadecimal, top row first, each padded
// to whole bytes as BDF wants.
struct BdfGlyph {
    unsigned encoding;
    int advance;
    int width;
    int height;
    int x_offset;
    int y_offset;
    std::vector<std::string> rows;
};

// height rows of width columns, all ink.
std::vector<std::string> solid_rows(int width, int height);

// The text of a BDF font with these glyphs, a 10-pixel font whose character
// set is registry-encoding (ISO10646-1 is Unicode).
std::string bdf_font(const std::vector<BdfGlyph> &glyphs, const std::string &registry = "ISO10646",
                     const std::string &encoding = "1");

// The tests' and seeds' tiny font (Unicode):
//   'A'     8 x 3, advance 9      rows  ####....  #......#  ....####
//   'B'     9 x 2, advance 10     rows  #########  ........#  (the second row
//                                 sets padding bits after the ninth column too)
//   'C'     2 x 2 at x offset 3, advance 6          rows  ##  .#
//   'D'     1 x 10, y offset 0, advance 2           ten rows of  #
//   'g'     3 x 3, y offset -2 (below the baseline), advance 4   ###  ..#  ###
//   ' '     no pixels, advance 3
//   U+AC00  4 x 4, advance 5      rows  ####  ...#  ...#  ...#
//   U+FFFD  3 x 3, advance 4      rows  ###  #.#  ###
std::vector<BdfGlyph> tiny_glyphs();

} // namespace image_writers

#endif // TOOLS_IMAGE_WRITERS_BDF_WRITER_H
