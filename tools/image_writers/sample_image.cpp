// sample_image.cpp - the pattern pictures and their PNM files.
#include "tools/image_writers/sample_image.h"

#include <string>

namespace image_writers {

Rgb SampleImage::colour_at(int x, int y) const
{
    // A gray sample is repeated into all three channels.
    if (channels == 1)
        return {at(x, y, 0), at(x, y, 0), at(x, y, 0)};
    return {at(x, y, 0), at(x, y, 1), at(x, y, 2)};
}

SampleImage pattern_image(int width, int height, int channels)
{
    SampleImage image{width, height, channels, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                // Each channel has its own slopes, 37 + 11c per column and 23 + 7c per row. At
                // x=2, y=1, c=0 this gives 74 + 23 = 97.
                const int ramp = (x * (37 + 11 * c) + y * (23 + 7 * c)) % 256;
                // Adds 90 in one band of every three, the bands 5 columns wide and 3 rows tall and
                // shifted per channel. At x=2, y=1, c=0 the band index is 0, so the sample is 97 +
                // 90 = 187.
                const int edge = ((x / 5 + y / 3 + c) % 3 == 0) ? 90 : 0;
                image.samples.push_back(static_cast<uint8_t>((ramp + edge) % 256));
            }
    return image;
}

SampleImage flat_blocks(int block_width, int height, const std::vector<Rgb> &colours)
{
    // The width is block_width times the number of colours, so an empty list gives a picture of
    // width 0.
    SampleImage image{block_width * static_cast<int>(colours.size()), height, 3, {}};
    for (int y = 0; y < height; ++y)
        for (const Rgb &c : colours)
            for (int x = 0; x < block_width; ++x)
                image.samples.insert(image.samples.end(), {c.red, c.green, c.blue});
    return image;
}

Bytes pnm_file(const SampleImage &image)
{
    // A 3 by 2 gray image gets the header "P5\n3 2\n255\n", followed by its 6 samples in their
    // stored order.
    const std::string head = std::string(image.channels == 1 ? "P5" : "P6") + "\n" +
                             std::to_string(image.width) + " " + std::to_string(image.height) +
                             "\n255\n";
    Bytes file(head.begin(), head.end());
    file.insert(file.end(), image.samples.begin(), image.samples.end());
    return file;
}

} // namespace image_writers
