// Encoding screens as palette or RGB PNG files in memory.
#include "tools/page_renderer/page_png.h"

#include "tools/context_png/context_rows.h"
#include "tools/png_writer/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace pages {

namespace {

struct Palette {
    std::vector<png_color> colours;
    std::vector<uint8_t> indexes; // one per pixel
};

uint32_t key(const uint8_t *p)
{
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

// The palette of pixels, or false when they hold more than 256 colours.
// Runs of one colour, most of a page, cost one comparison a pixel.
bool make_palette(const ScreenPixels &pixels, Palette &palette)
{
    const std::size_t count = static_cast<std::size_t>(pixels.width) * pixels.height;
    std::unordered_map<uint32_t, uint8_t> index_of;
    palette.indexes.resize(count);
    uint32_t last_key = 0xFFFFFFFF;
    uint8_t last_index = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t k = key(&pixels.rgb[3 * i]);
        if (k != last_key) {
            auto found = index_of.find(k);
            if (found == index_of.end()) {
                if (index_of.size() == 256)
                    return false;
                found = index_of.emplace(k, static_cast<uint8_t>(index_of.size())).first;
                palette.colours.push_back(
                    {pixels.rgb[3 * i], pixels.rgb[3 * i + 1], pixels.rgb[3 * i + 2]});
            }
            last_key = k;
            last_index = found->second;
        }
        palette.indexes[i] = last_index;
    }
    return true;
}

// A 16-bit screen, the device's, read word by word: the colour of each
// word is converted once, at the first pixel that holds it, with the
// full-range scaling context_png uses (so a preview page and a page written
// by context_write_png are the same picture), and the palette is gathered
// on the way, by word (two words of one colour, which a 16-bit layout
// cannot make, would only cost a palette entry).
void read_16bit(const gx_dc *screen, ScreenPixels &pixels)
{
    struct Colour {
        uint8_t rgb[3];
        int32_t index; // -1: not seen yet
    };
    std::vector<Colour> colour_of(1u << 16, Colour{{0, 0, 0}, -1});
    const context_rows::FullRange red(dibfile::channel_of(screen, 0));
    const context_rows::FullRange green(dibfile::channel_of(screen, 1));
    const context_rows::FullRange blue(dibfile::channel_of(screen, 2));
    const std::size_t count = static_cast<std::size_t>(pixels.width) * pixels.height;
    pixels.indexes.resize(count);
    int colours = 0;
    uint8_t *out = pixels.rgb.data();
    uint8_t *index = pixels.indexes.data();
    for (int y = 0; y < pixels.height; ++y) {
        const uint8_t *row = dibfile::pixel_row(screen, y);
        // Most of a page is runs of one colour: each run is looked up once
        // and filled by doubling copies.
        for (int x = 0; x < pixels.width;) {
            const uint16_t word = dibfile::load_word<uint16_t>(row + 2 * x);
            int end = x + 1;
            while (end < pixels.width && dibfile::load_word<uint16_t>(row + 2 * end) == word)
                ++end;
            Colour &c = colour_of[word];
            if (c.index < 0) {
                c = {{red.of(word), green.of(word), blue.of(word)}, colours++};
                if (colours <= 256)
                    pixels.palette.insert(pixels.palette.end(), c.rgb, c.rgb + 3);
            }
            const std::size_t run = static_cast<std::size_t>(end - x);
            std::memset(index, static_cast<uint8_t>(c.index), run);
            std::memcpy(out, c.rgb, 3);
            for (std::size_t filled = 1; filled < run;) {
                const std::size_t more = std::min(filled, run - filled);
                std::memcpy(out + 3 * filled, out, 3 * more);
                filled += more;
            }
            out += 3 * run;
            index += run;
            x = end;
        }
    }
    if (colours > 256) {
        pixels.palette.clear();
        pixels.indexes.clear();
    }
}

} // namespace

ScreenPixels screen_pixels(const gx_dc *screen)
{
    ScreenPixels pixels;
    if (screen == nullptr || screen->width < 1 || screen->height < 1)
        return pixels;
    pixels.width = screen->width;
    pixels.height = screen->height;
    const std::size_t stride = 3 * static_cast<std::size_t>(pixels.width);
    pixels.rgb.resize(stride * pixels.height);
    if (screen->kind == GX_KIND_BITMAP && screen->bpp == 16 && screen->pixels != nullptr &&
        screen->palette != nullptr) {
        read_16bit(screen, pixels);
        return pixels;
    }
    for (int y = 0; y < pixels.height; ++y)
        context_row_rgb(screen, y, &pixels.rgb[y * stride]);
    return pixels;
}

bool encode_page_png(const ScreenPixels &pixels, std::string &png_bytes)
{
    png_bytes.clear();
    if (pixels.width < 1 || pixels.height < 1)
        return false;
    Palette palette;
    bool few_colours;
    if (!pixels.indexes.empty()) {
        few_colours = true;
        for (std::size_t i = 0; i + 2 < pixels.palette.size(); i += 3)
            palette.colours.push_back(
                {pixels.palette[i], pixels.palette[i + 1], pixels.palette[i + 2]});
    } else {
        few_colours = make_palette(pixels, palette);
        if (!few_colours)
            palette = Palette();
    }
    png_writer::Format format;
    format.width = static_cast<uint32_t>(pixels.width);
    format.height = static_cast<uint32_t>(pixels.height);
    format.level = 6;
    std::size_t stride = 3 * static_cast<std::size_t>(pixels.width);
    const uint8_t *rows = pixels.rgb.data();
    if (few_colours) {
        format.colour_type = PNG_COLOR_TYPE_PALETTE;
        format.palette = std::move(palette.colours);
        format.filters = PNG_FILTER_NONE;
        format.strategy = Z_RLE;
        stride = static_cast<std::size_t>(pixels.width);
        rows = !palette.indexes.empty() ? palette.indexes.data() : pixels.indexes.data();
    } else {
        format.filters = PNG_FILTER_SUB;
    }
    return png_writer::write(
        format, [&](uint32_t y) { return rows + y * stride; }, png_bytes);
}

} // namespace pages
