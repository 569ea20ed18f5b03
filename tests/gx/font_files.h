// font_files.h - small fonts written by the tests, in a temporary folder.
#ifndef TESTS_GX_FONT_FILES_H
#define TESTS_GX_FONT_FILES_H

#include "tests/gx/test_files.h"

#include <string>
#include <vector>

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

// The tests' tiny font (Unicode):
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

// Writes text to the named file in dir and returns the file's path; the
// second writes it gzip-compressed.
std::string put_file(const gxtest::temp_dir &dir, const std::string &name, const std::string &text);
std::string put_gzip_file(const gxtest::temp_dir &dir, const std::string &name,
                          const std::string &text);

#endif // TESTS_GX_FONT_FILES_H
