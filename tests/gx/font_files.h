// font_files.h - small fonts written by the tests, in a temporary folder
// (the fonts themselves: tools/image_writers/bdf_writer.h).
#ifndef TESTS_GX_FONT_FILES_H
#define TESTS_GX_FONT_FILES_H

#include "tests/gx/test_files.h"
#include "tools/image_writers/bdf_writer.h"

#include <string>
#include <vector>

// The text tests name the BDF writer's parts without its namespace.
using image_writers::bdf_font;
using image_writers::BdfGlyph;
using image_writers::solid_rows;
using image_writers::tiny_glyphs;

// Writes text to the named file in dir and returns the file's path; the
// second writes it gzip-compressed.
std::string put_file(const gxtest::TempDir &dir, const std::string &name, const std::string &text);
std::string put_gzip_file(const gxtest::TempDir &dir, const std::string &name,
                          const std::string &text);

#endif // TESTS_GX_FONT_FILES_H
