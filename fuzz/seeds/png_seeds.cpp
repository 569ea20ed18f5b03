// PNG seeds: small pictures of every colour type and bit depth the reader
// converts, interlaced and with transparency, written through libpng
// (tools/image_writers).
#include "fuzz/seeds/seeds.h"
#include "tools/image_writers/png_writer.h"

#include <png.h>

#include <algorithm>

namespace seeds {

namespace {

// One seed: its file name, the libpng colour type and bit depth, and whether it is interlaced and
// carries transparency; both flags default to false, so table rows may leave them out.
struct PngForm {
    const char *name;
    int colour_type;
    int bit_depth;
    bool interlaced = false;
    bool transparency = false;
};

image_writers::PngPicture picture_of(const PngForm &form)
{
    image_writers::PngPicture p;
    p.width = 7;
    p.height = 5;
    p.colour_type = form.colour_type;
    p.bit_depth = form.bit_depth;
    p.interlaced = form.interlaced;
    // The largest sample value at this depth: 1 bit gives 1, 4 bits give 15, 16 bits give 65535,
    // which still fits uint16_t.
    const uint16_t top = static_cast<uint16_t>((1u << form.bit_depth) - 1);
    // Samples per pixel; a palette pixel is one index, and any type not matched here (RGB with
    // alpha) gets four.
    const int channels = form.colour_type == PNG_COLOR_TYPE_PALETTE      ? 1
                         : form.colour_type == PNG_COLOR_TYPE_GRAY       ? 1
                         : form.colour_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                         : form.colour_type == PNG_COLOR_TYPE_RGB        ? 3
                                                                         : 4;
    // Palette indexes stay below the four palette entries: at depth 2 top is already 3, at depth 8
    // the cap lowers 255 to 3.
    const uint16_t levels = form.colour_type == PNG_COLOR_TYPE_PALETTE
                                ? static_cast<uint16_t>(std::min<int>(top, 3))
                                : top;
    if (form.colour_type == PNG_COLOR_TYPE_PALETTE) {
        // Under the PNG tRNS rule, palette entries past the alpha list are opaque, so here only
        // red (0) and green (128) carry alpha.
        p.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
        if (form.transparency)
            p.palette_alpha = {0, 128};
    } else if (form.transparency) {
        // The transparent colour is zero in every channel, which the pattern produces at pixel (0,
        // 0).
        p.transparent = image_writers::PngSamples(static_cast<size_t>(channels), 0);
    }
    // Sample c of pixel (x, y) is (3x + 5y + c) mod (levels + 1); for gray-1 at x = 1, y = 0 that
    // is 3 mod 2 = 1. The captures are copies, so the lambda outlives this call.
    p.samples = [=](uint32_t x, uint32_t y) {
        image_writers::PngSamples s;
        for (int c = 0; c < channels; ++c)
            s.push_back(
                static_cast<uint16_t>((x * 3 + y * 5 + static_cast<uint32_t>(c)) % (levels + 1u)));
        return s;
    };
    return p;
}

} // namespace

void write_png_seeds(const std::filesystem::path &folder)
{
    const PngForm forms[] = {
        {"gray-1.png", PNG_COLOR_TYPE_GRAY, 1},
        {"gray-4-trns.png", PNG_COLOR_TYPE_GRAY, 4, false, true},
        {"gray-16.png", PNG_COLOR_TYPE_GRAY, 16},
        {"gray-alpha-8.png", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"palette-2-trns.png", PNG_COLOR_TYPE_PALETTE, 2, false, true},
        {"palette-8-interlaced.png", PNG_COLOR_TYPE_PALETTE, 8, true},
        {"rgb-8.png", PNG_COLOR_TYPE_RGB, 8},
        {"rgb-16-interlaced-trns.png", PNG_COLOR_TYPE_RGB, 16, true, true},
        {"rgba-8-interlaced.png", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
        {"rgba-16.png", PNG_COLOR_TYPE_RGB_ALPHA, 16},
    };
    // Each form gets its own picture, written straight to folder/name.
    for (const PngForm &form : forms)
        image_writers::write_png((folder / form.name).string(), picture_of(form));
}

} // namespace seeds
