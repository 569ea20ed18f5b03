// BMP seeds: files of every depth and compression the reader loads, small
// and valid, so that the fuzzer starts from inputs that reach the pixel data.
#include "fuzz/seeds/seeds.h"
#include "tools/image_writers/bmp_writer.h"

using image_writers::BmpParts;

namespace seeds {

namespace {

// A file name in the seed folder and the bytes written to it.
struct Seed {
    const char *name;
    Bytes contents;
};

// width pixels of bpp bits in rows padded to 4 bytes, bytes counting up.
Bytes rows(int32_t width, int32_t height, int32_t bpp)
{
    // Row length in bytes, rounded up to a multiple of 4. Width 9 at 1 bpp gives (9 + 31) / 32 * 4
    // = 4; width 3 at 24 bpp gives (72 + 31) / 32 * 4 = 12.
    const size_t stride = static_cast<size_t>((width * bpp + 31) / 32 * 4);
    Bytes out(stride * static_cast<size_t>(height));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<uint8_t>(i * 37 + 11);
    return out;
}

Bytes gray_palette(int entries)
{
    std::vector<image_writers::Rgb> colours;
    for (int i = 0; i < entries; ++i) {
        // Spreads the levels evenly from 0 to 255; with 16 entries the step is 17. entries must be
        // at least 2, or this divides by zero.
        const auto level = static_cast<uint8_t>(i * 255 / (entries - 1));
        colours.push_back({level, level, level});
    }
    return image_writers::palette_of(colours);
}

// compression goes into the header as given: 0 for plain rows, 1 for RLE8 streams, and 3 with the
// masks passed as the palette bytes.
Bytes bmp(int32_t width, int32_t height, int16_t bpp, uint32_t compression, Bytes palette,
          Bytes data)
{
    BmpParts parts;
    parts.width = width;
    parts.height = height;
    parts.bit_count = bpp;
    parts.compression = compression;
    parts.palette = std::move(palette);
    parts.data = std::move(data);
    return image_writers::bmp_file(parts);
}

std::vector<Seed> bmp_seeds()
{
    // Built by hand instead of through bmp(), so that data_size is set to 0.
    BmpParts no_size;
    no_size.width = 3;
    no_size.height = 2;
    no_size.data = rows(3, 2, 24);
    no_size.data_size = 0;
    // A height of -2 stores the rows top-down; each RLE8 stream ends with the pair 0, 1, the
    // end-of-bitmap code.
    return {
        {"1bit-9x3.bmp", bmp(9, 3, 1, 0, gray_palette(2), rows(9, 3, 1))},
        {"4bit-5x3.bmp", bmp(5, 3, 4, 0, gray_palette(16), rows(5, 3, 4))},
        {"8bit-7x3.bmp", bmp(7, 3, 8, 0, gray_palette(256), rows(7, 3, 8))},
        {"16bit-555-3x2.bmp", bmp(3, 2, 16, 0, {}, rows(3, 2, 16))},
        {"16bit-565-fields-3x2.bmp",
         bmp(3, 2, 16, 3, image_writers::masks_of(0xF800, 0x07E0, 0x001F), rows(3, 2, 16))},
        {"24bit-3x2.bmp", bmp(3, 2, 24, 0, {}, rows(3, 2, 24))},
        {"24bit-top-down-3x2.bmp", bmp(3, -2, 24, 0, {}, rows(3, 2, 24))},
        {"24bit-no-data-size.bmp", image_writers::bmp_file(no_size)},
        {"32bit-2x2.bmp", bmp(2, 2, 32, 0, {}, rows(2, 2, 32))},
        {"32bit-fields-2x2.bmp",
         bmp(2, 2, 32, 3, image_writers::masks_of(0xFF0000, 0x00FF00, 0x0000FF), rows(2, 2, 32))},
        {"rle8-runs.bmp", bmp(4, 2, 8, 1, gray_palette(16), {4, 7, 0, 0, 4, 9, 0, 1})},
        {"rle8-absolute.bmp", bmp(4, 1, 8, 1, gray_palette(16), {0, 3, 1, 2, 3, 0, 0, 1})},
        {"rle8-ends-of-line.bmp", bmp(4, 3, 8, 1, gray_palette(16), {0, 0, 0, 0, 4, 5, 0, 1})},
        {"rle8-delta.bmp", bmp(4, 2, 8, 1, gray_palette(16), {0, 2, 1, 1, 1, 6, 0, 1})},
        {"rle8-width-5.bmp",
         bmp(5, 2, 8, 1, gray_palette(16), {5, 1, 0, 0, 0, 5, 1, 2, 3, 4, 5, 0, 0, 1})},
    };
}

} // namespace

// Writes each seed into folder under its name, in list order.
void write_bmp_seeds(const std::filesystem::path &folder)
{
    for (const Seed &seed : bmp_seeds())
        write_seed(folder, seed.name, seed.contents);
}

} // namespace seeds
