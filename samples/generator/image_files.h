// image_files.h - writes a canvas as the picture files the demo plays:
// BMP (24-bit, 16-bit bit fields, indexed 1/4/8-bit, 8-bit run-length),
// JPEG (colour or grayscale, through libjpeg) and PNG (RGBA, through libpng),
// all through the shared image writers (tools/image_writers).
// Each returns false when the file cannot be written.
#ifndef SAMPLES_GENERATOR_IMAGE_FILES_H
#define SAMPLES_GENERATOR_IMAGE_FILES_H

#include "samples/generator/canvas.h"

#include <string>

namespace samples {

bool write_bmp24(const Canvas &canvas, const std::string &path);
bool write_bmp16_565(const Canvas &canvas, const std::string &path);
// Indexed at 1, 4 or 8 bits; the canvas may use at most 2^bits colours.
// rle8 (8 bits only) stores the rows run-length encoded.
bool write_bmp_indexed(const Canvas &canvas, int bits, bool rle8, const std::string &path);
bool write_jpeg(const Canvas &canvas, bool gray, int quality, const std::string &path);
bool write_png_rgba(const Canvas &canvas, const std::string &path);

} // namespace samples

#endif // SAMPLES_GENERATOR_IMAGE_FILES_H
