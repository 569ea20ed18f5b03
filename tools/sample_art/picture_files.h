// picture_files.h - a canvas as the bytes of the picture files the device
// reads: BMP (24-bit, 16-bit bit fields, indexed 1/4/8-bit, 8-bit
// run-length), JPEG (colour or grayscale, through libjpeg), and the PNG of
// an icon sheet (RGBA, through libpng), all through the shared image
// writers (tools/image_writers). Each returns an empty vector when the
// canvas cannot be written in that form (too many colours for an indexed
// depth, a libpng failure).
#ifndef TOOLS_SAMPLE_ART_PICTURE_FILES_H
#define TOOLS_SAMPLE_ART_PICTURE_FILES_H

#include "tools/sample_art/canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sample_art {

using Bytes = std::vector<uint8_t>;

Bytes bmp24_file(const Canvas &canvas);
Bytes bmp16_565_file(const Canvas &canvas);
// Indexed at 1, 4 or 8 bits; the canvas may use at most 2^bits colours.
// rle8 (8 bits only) stores the rows run-length encoded.
Bytes bmp_indexed_file(const Canvas &canvas, int bits, bool rle8);
Bytes jpeg_file(const Canvas &canvas, bool gray, int quality);
Bytes png_rgba_file(const Canvas &canvas);

// Writes bytes as the file path (replacing it); false when it cannot.
bool write_file(const std::string &path, const Bytes &bytes);

} // namespace sample_art

#endif // TOOLS_SAMPLE_ART_PICTURE_FILES_H
