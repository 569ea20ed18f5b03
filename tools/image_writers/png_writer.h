// png_writer.h - PNG files written with libpng in any colour type and bit
// depth, and PNG files put together chunk by chunk for what libpng would
// refuse to write.
#ifndef TOOLS_IMAGE_WRITERS_PNG_WRITER_H
#define TOOLS_IMAGE_WRITERS_PNG_WRITER_H

#include "tools/image_writers/bmp_writer.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace image_writers {

// The samples of one pixel in the file's channel order: an index; gray;
// gray, alpha; red, green, blue; or red, green, blue, alpha. Each sample is
// below 2^bit_depth.
using PngSamples = std::vector<uint16_t>;

// A picture to encode (libpng colour type and bit depth).
struct PngPicture {
    uint32_t width = 1;
    uint32_t height = 1;
    int colour_type = 2; // PNG_COLOR_TYPE_RGB
    int bit_depth = 8;
    bool interlaced = false;
    std::vector<Rgb> palette;              // for palette images
    std::vector<uint8_t> palette_alpha;    // tRNS of a palette image
    std::optional<PngSamples> transparent; // tRNS colour of a gray or RGB image
    std::function<PngSamples(uint32_t x, uint32_t y)> samples;
};

// Writes the picture with libpng; throws when it cannot.
void write_png(const std::string &path, const PngPicture &picture);

// Hand-made files: the PNG signature, and one chunk with its length and CRC.
Bytes png_signature();
Bytes png_chunk(const char *type, const Bytes &data);
// An IHDR chunk's 13 data bytes.
Bytes png_header_data(uint32_t width, uint32_t height, uint8_t bit_depth, uint8_t colour_type);
// An 8-bit RGB file that declares the given sizes and holds only a token of
// image data: what a reader does before the pixels shows in it.
Bytes png_declaring_size(uint32_t width, uint32_t height);

} // namespace image_writers

#endif // TOOLS_IMAGE_WRITERS_PNG_WRITER_H
