// file_facts.h - what a picture file is, read from the file itself.
//
// `gxtool info` tells two things apart: what the library made of a file
// (its context) and what the file is. The second comes from here, each
// reader looking only at the file's headers: the BMP headers parsed with
// every offset checked against what was read, JPEG through libjpeg's
// jpeg_read_header, PNG through libpng's png_read_info. Each prints
// "name: value" lines on standard output:
//   format: BMP | JPEG | PNG
//   file_size: bytes
//   bmp_header: SIZE (NAME)          the information header: 12 (core),
//                                    40 (info), 52 (V2), 56 (V3), 64 (OS/2),
//                                    108 (V4), 124 (V5)
//   bmp_bit_fields: red 0x... green 0x... blue 0x... [alpha 0x...]
//                                    of a bit-field file, as the file has them
//   bmp_palette_size: N              colour table entries the header declares
//                                    (all the depth can index when it says 0),
//                                    at most as many as fit before the pixels
//   jpeg_process: baseline | extended | progressive
//   jpeg_components: N
//   jpeg_colour_space: gray | YCbCr | RGB | CMYK | YCCK | unknown
//   png_bit_depth: N
//   png_colour_type: N (NAME)
//   png_interlace: none | Adam7
// A header that cannot be read leaves its lines out.
#ifndef TOOLS_GXTOOL_FILE_FACTS_H
#define TOOLS_GXTOOL_FILE_FACTS_H

#include "tools/image_loader/image_loader.h"

#include <cstdio>

namespace gxtool {

// Prints the facts of the file at path, whose first bytes said format.
void print_file_facts(const char *path, image_loader::FileFormat format);

// The format's own lines, from file (open, at its start).
void print_bmp_facts(FILE *file);
void print_jpeg_facts(FILE *file);
void print_png_facts(FILE *file);

} // namespace gxtool

#endif // TOOLS_GXTOOL_FILE_FACTS_H
