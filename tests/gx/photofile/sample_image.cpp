/*
 * Makes and converts the small test pictures, whose samples are stored row by row, pixel by pixel
 * and channel by channel. pattern_image gives a fixed mix of ramps and blocks that differs per
 * channel, and flat_blocks gives bands of flat colour side by side. pnm_file writes a picture as a
 * binary PGM or PPM file with maxval 255. parse_pnm reads such a file back and gives an empty
 * picture when the magic, the maxval or the length does not fit.
 */
#include "tests/gx/photofile/sample_image.h"

#include <cstdio>
#include <sstream>

namespace gxtest {

rgb sample_image::colour_at(int x, int y) const
{
    // A gray picture repeats its one sample in red, green and blue, so gray and colour pictures
    // compare alike.
    if (channels == 1)
        return {at(x, y, 0), at(x, y, 0), at(x, y, 0)};
    return {at(x, y, 0), at(x, y, 1), at(x, y, 2)};
}

sample_image pattern_image(int width, int height, int channels)
{
    sample_image image{width, height, channels, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                // Each channel has its own slopes. For example, x 1, y 0, channel 0 gives a ramp
                // of 37, and the block term below adds 90, for 127.
                const int ramp = (x * (37 + 11 * c) + y * (23 + 7 * c)) % 256;
                // Blocks 5 columns wide and 3 rows high get 90 added in every third block
                // diagonal, shifted by one block per channel.
                const int edge = ((x / 5 + y / 3 + c) % 3 == 0) ? 90 : 0;
                // Ramp plus block can reach 345, so the sum wraps modulo 256 again.
                image.samples.push_back(static_cast<uint8_t>((ramp + edge) % 256));
            }
    return image;
}

sample_image flat_blocks(int block_width, int height, const std::vector<rgb> &colours)
{
    // The width is one band per colour: five colours in 16-wide bands give an 80-wide picture.
    sample_image image{block_width * static_cast<int>(colours.size()), height, 3, {}};
    for (int y = 0; y < height; ++y)
        for (const rgb &c : colours)
            for (int x = 0; x < block_width; ++x)
                image.samples.insert(image.samples.end(), {c.red, c.green, c.blue});
    return image;
}

bytes pnm_file(const sample_image &image)
{
    // One channel gives P5, any other count P6.
    const std::string head = std::string(image.channels == 1 ? "P5" : "P6") + "\n" +
                             std::to_string(image.width) + " " + std::to_string(image.height) +
                             "\n255\n";
    bytes file(head.begin(), head.end());
    file.insert(file.end(), image.samples.begin(), image.samples.end());
    return file;
}

sample_image parse_pnm(const bytes &file)
{
    sample_image image;
    // The header is three numbers after the magic, then one whitespace byte.
    std::string magic;
    int maxval = 0;
    // Only the first 64 bytes (fewer for a shorter file) are parsed for the header.
    std::istringstream head(std::string(file.begin(), file.begin() + std::min<size_t>(file.size(), 64)));
    head >> magic >> image.width >> image.height >> maxval;
    const int channels = magic == "P5" ? 1 : magic == "P6" ? 3 : 0;
    if (!head || channels == 0 || maxval != 255)
        return {};
    // tellg stands on the whitespace byte after maxval, so the samples start one byte later.
    const size_t data = static_cast<size_t>(head.tellg()) + 1;
    const size_t size = static_cast<size_t>(image.width) * image.height * channels;
    // A file shorter than its declared samples gives an empty picture.
    if (file.size() < data + size)
        return {};
    image.channels = channels;
    image.samples.assign(file.begin() + static_cast<std::ptrdiff_t>(data),
                         file.begin() + static_cast<std::ptrdiff_t>(data + size));
    return image;
}

} // namespace gxtest
