// Converting a context's rows to 8-bit RGB by depth: one function per kind
// of pixel, chosen once per row. Each reads pixels exactly as the bitmap
// context's get_pixel of its depth does; a test compares the two on every
// depth.
#include "tools/context_png/context_rows.h"

#include <cstddef>
#include <cstring>

namespace {

const uint8_t *stored_row(const gx_dc *dc, int32_t y)
{
    return dc->pixels + static_cast<ptrdiff_t>(dc->height - 1 - y) * dc->stride;
}

// 1, 4 and 8 bits: palette indexes, the leftmost pixel in the most
// significant bits. Indexed contexts own a palette entry for every index.
// Each byte value's pixels are expanded once per row into a table, so that
// a whole byte becomes its RGB triples with one copy.
template <int Bits>
void indexed_row(const gx_dc *dc, const uint8_t *row, uint8_t *rgb)
{
    constexpr int per_byte = 8 / Bits;
    constexpr unsigned index_mask = (1u << Bits) - 1;
    uint8_t expanded[256][3 * per_byte];
    for (unsigned byte = 0; byte < 256; ++byte)
        for (int i = 0; i < per_byte; ++i) {
            const unsigned index = (byte >> ((per_byte - 1 - i) * Bits)) & index_mask;
            const uint8_t *entry = dc->palette + 4 * index;
            expanded[byte][3 * i] = entry[2];
            expanded[byte][3 * i + 1] = entry[1];
            expanded[byte][3 * i + 2] = entry[0];
        }
    const int32_t whole_bytes = dc->width / per_byte;
    for (int32_t b = 0; b < whole_bytes; ++b)
        std::memcpy(rgb + 3 * per_byte * b, expanded[row[b]], 3 * per_byte);
    const int32_t rest = dc->width % per_byte; // pixels of a last, partial byte
    if (rest != 0)
        std::memcpy(rgb + 3 * per_byte * whole_bytes, expanded[row[whole_bytes]], 3 * rest);
}

// A channel of a masked pixel scaled to 8 bits as get_pixel scales it: the
// value moved to the top of a 32-bit word, its top 8 bits taken.
struct Channel {
    uint32_t mask;
    int32_t shift;
    int32_t bits;
    uint8_t of(uint32_t pixel) const
    {
        const uint64_t value = static_cast<uint64_t>(pixel & mask) >> shift;
        return static_cast<uint8_t>((value << (32 - bits)) >> 24);
    }
};

// 16 and 32 bits: little-endian words read through the three channel masks
// kept in the palette block (red, green, blue).
template <typename Word>
void masked_row(const gx_dc *dc, const uint8_t *row, uint8_t *rgb)
{
    uint32_t masks[3];
    std::memcpy(masks, dc->palette, sizeof masks);
    const Channel red{masks[0], dc->red_shift, dc->red_bits};
    const Channel green{masks[1], dc->green_shift, dc->green_bits};
    const Channel blue{masks[2], dc->blue_shift, dc->blue_bits};
    for (int32_t x = 0; x < dc->width; ++x) {
        Word word;
        std::memcpy(&word, row + sizeof(Word) * x, sizeof word);
        rgb[3 * x] = red.of(word);
        rgb[3 * x + 1] = green.of(word);
        rgb[3 * x + 2] = blue.of(word);
    }
}

// 24 bits: the bytes blue, green, red.
void bgr_row(const gx_dc *dc, const uint8_t *row, uint8_t *rgb)
{
    for (int32_t x = 0; x < dc->width; ++x) {
        rgb[3 * x] = row[3 * x + 2];
        rgb[3 * x + 1] = row[3 * x + 1];
        rgb[3 * x + 2] = row[3 * x];
    }
}

using RowConverter = void (*)(const gx_dc *, const uint8_t *, uint8_t *);

RowConverter converter_of(const gx_dc *dc)
{
    if ((dc->kind != GX_KIND_BITMAP && dc->kind != GX_KIND_JPEG) || dc->pixels == nullptr ||
        (dc->palette == nullptr && dc->bpp != 24))
        return nullptr;
    switch (dc->bpp) {
    case 1: return indexed_row<1>;
    case 4: return indexed_row<4>;
    case 8: return indexed_row<8>;
    case 16: return masked_row<uint16_t>;
    case 24: return bgr_row;
    case 32: return masked_row<uint32_t>;
    default: return nullptr;
    }
}

} // namespace

void context_row_rgb(const gx_dc *dc, int32_t y, uint8_t *rgb)
{
    if (const RowConverter convert = converter_of(dc)) {
        convert(dc, stored_row(dc, y), rgb);
        return;
    }
    gx_dc *context = const_cast<gx_dc *>(dc);
    for (int32_t x = 0; x < dc->width; ++x) {
        uint8_t rgba[4];
        dc->get_pixel(context, x, y, rgba);
        std::memcpy(rgb + 3 * x, rgba, 3);
    }
}
