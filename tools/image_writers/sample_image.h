// sample_image.h - pictures as interleaved 8-bit samples, the input of the
// JPEG writer, and as PNM files (the format libjpeg's cjpeg reads).
#ifndef TOOLS_IMAGE_WRITERS_SAMPLE_IMAGE_H
#define TOOLS_IMAGE_WRITERS_SAMPLE_IMAGE_H

#include "tools/image_writers/bmp_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace image_writers {

// Interleaved 8-bit samples, the top row first: 1 channel (gray), 3 (red,
// green, blue) or 4 (as a CMYK JPEG takes them).
struct SampleImage {
    int width = 0;
    int height = 0;
    int channels = 0;
    Bytes samples;

    uint8_t at(int x, int y, int channel) const
    {
        return samples[(static_cast<size_t>(y) * width + x) * channels + channel];
    }
    // The pixel as red, green, blue; a gray sample is all three.
    Rgb colour_at(int x, int y) const;
};

// Smooth ramps with a few sharp edges, different in every row and column, so
// that a colour picture has far more than 128 colours and any mix-up of rows,
// columns or channels shows.
SampleImage pattern_image(int width, int height, int channels);

// A picture of flat blocks in the given colours (one block per colour, side
// by side), for pictures with fewer colours than the quantiser may choose.
SampleImage flat_blocks(int block_width, int height, const std::vector<Rgb> &colours);

// PGM (1 channel) or PPM (3 channels), binary, maxval 255.
Bytes pnm_file(const SampleImage &image);

} // namespace image_writers

#endif // TOOLS_IMAGE_WRITERS_SAMPLE_IMAGE_H
