// Generated pictures: an uncompressed 24-bit BMP, an 8-bit run-length BMP
// and two JPEG files (colour and gray), all from fixed seeds.
#include "bench/inputs.h"
#include "tools/image_writers/bmp_writer.h"
#include "tools/image_writers/jpeg_writer.h"

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace bench {

namespace {

using image_writers::Bytes;

void write_file(const std::string &path, const Bytes &contents)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    const bool written = file != nullptr &&
                         std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    // A failed open short-circuits before fclose, and a short write still closes the file before
    // the throw, so no handle is left open.
    if (file == nullptr || std::fclose(file) != 0 || !written)
        throw std::runtime_error("cannot write " + path);
}

std::string make_bmp24()
{
    const std::string path = scratch_dir() + "picture24.bmp";
    const size_t stride = kBmpSide * 3;
    image_writers::BmpParts bmp;
    bmp.width = bmp.height = kBmpSide;
    bmp.data.resize(stride * kBmpSide);
    Random random(24);
    for (int y = 0; y < kBmpSide; ++y) {
        uint8_t *row = &bmp.data[y * stride];
        for (int x = 0; x < kBmpSide; ++x) {
            const uint32_t noise = static_cast<uint32_t>(random.next());
            // Each channel is a slow ramp plus 0 to 7 of noise, each channel taking its own byte
            // of one random draw: at x = 160 the first byte is 10 to 17.
            row[3 * x] = static_cast<uint8_t>(x / 16 + (noise & 7));
            row[3 * x + 1] = static_cast<uint8_t>(y / 16 + (noise >> 8 & 7));
            row[3 * x + 2] = static_cast<uint8_t>((x + y) / 32 + (noise >> 16 & 7));
        }
    }
    write_file(path, image_writers::bmp_file(bmp));
    return path;
}

// One row of an 8-bit picture such as a drawing or a screen shot: flat
// spans of a few to a few hundred pixels, now and then a short patch of
// texture whose pixels all differ.
void draw_row(Random &random, Bytes &row)
{
    size_t x = 0;
    while (x < row.size()) {
        // About one span in eight is texture.
        const bool texture = random.next() % 8 == 0;
        // The span is cut to what is left of the row, so the last one ends at the row's edge: 30
        // pixels left and a flat length of 100 give 30.
        const size_t length = std::min<size_t>(row.size() - x, texture ? random.between(4, 40)
                                                                       : random.between(2, 120));
        if (texture) {
            for (size_t i = 0; i < length; ++i)
                row[x + i] = static_cast<uint8_t>(random.next());
        } else {
            // A flat span is one random value repeated.
            std::fill_n(row.begin() + static_cast<long>(x), length,
                        static_cast<uint8_t>(random.next()));
        }
        x += length;
    }
}

std::string make_rle8()
{
    const std::string path = scratch_dir() + "picture_rle8.bmp";
    image_writers::BmpParts bmp;
    bmp.width = bmp.height = kBmpSide;
    bmp.bit_count = 8;
    bmp.compression = 1; // run-length, 8 bits
    Random random(8);
    // 256 palette entries of four bytes each, with the top byte masked to zero.
    for (int i = 0; i < 256; ++i)
        image_writers::put_le32(bmp.palette, static_cast<uint32_t>(random.next()) & 0xFFFFFF);
    bmp.colours_used = 256;
    // Every row is drawn in full before rle8_codes turns the rows into the file's pixel codes.
    std::vector<Bytes> rows(kBmpSide, Bytes(kBmpSide));
    for (Bytes &row : rows)
        draw_row(random, row);
    bmp.data = image_writers::rle8_codes(rows);
    write_file(path, image_writers::bmp_file(bmp));
    return path;
}

// A picture with smooth colour areas, edges and fine texture, so that the
// decoder and the colour quantiser see photograph-like work.
std::string make_jpeg(const char *name, bool colour)
{
    const std::string path = scratch_dir() + name;
    image_writers::SampleImage image{kJpegWidth, kJpegHeight, colour ? 3 : 1, {}};
    image.samples.reserve(static_cast<size_t>(kJpegWidth) * kJpegHeight * image.channels);
    // Different seeds keep the colour and gray pictures apart, while each stays the same from run
    // to run.
    Random random(colour ? 3 : 1);
    for (int y = 0; y < kJpegHeight; ++y) {
        for (int x = 0; x < kJpegWidth; ++x) {
            const int noise = static_cast<int>(random.next() % 24);
            // Alternating 512 x 384 blocks get 60 added to red and 30 to blue, giving sharp edges
            // among the smooth ramps.
            const int band = ((x / 512) + (y / 384)) % 2 == 0 ? 60 : 0; // edges
            const int r = (x * 200 / kJpegWidth) + band + noise / 2;
            const int g = (y * 200 / kJpegHeight) + noise / 2;
            // Blue rises along the diagonals and drops back every 256 steps of x + y.
            const int b = ((x + y) % 256) / 2 + band / 2 + noise;
            if (colour) {
                // Clamping is needed here: red can reach 199 + 60 + 11 = 270.
                image.samples.push_back(static_cast<uint8_t>(std::min(r, 255)));
                image.samples.push_back(static_cast<uint8_t>(std::min(g, 255)));
                image.samples.push_back(static_cast<uint8_t>(std::min(b, 255)));
            } else {
                // Gray is the mean of the unclamped colour values, so the same edges and ramps
                // appear in it.
                image.samples.push_back(static_cast<uint8_t>(std::min((r + g + b) / 3, 255)));
            }
        }
    }
    image_writers::JpegForm form;
    form.quality = 85;
    write_file(path, image_writers::jpeg_file(image, colour ? JCS_RGB : JCS_GRAYSCALE, form));
    return path;
}

} // namespace

// Writes a flat gray 8 x 8 picture to the caller's path on every call, unlike the files below.
void write_small_bmp(const std::string &path)
{
    write_file(path, image_writers::bmp24_file(8, 8, [](int, int) {
                   return image_writers::Rgb{0x40, 0x40, 0x40};
               }));
}

// Each picture file is made on its first request only and its path kept; later calls return that
// path without writing again.
const std::string &bmp24_file()
{
    static const std::string path = make_bmp24();
    return path;
}

const std::string &rle8_file()
{
    static const std::string path = make_rle8();
    return path;
}

const std::string &jpeg_colour_file()
{
    static const std::string path = make_jpeg("photo_colour.jpg", true);
    return path;
}

const std::string &jpeg_gray_file()
{
    static const std::string path = make_jpeg("photo_gray.jpg", false);
    return path;
}

} // namespace bench
