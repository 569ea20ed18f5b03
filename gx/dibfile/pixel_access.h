// pixel_access.h - row addressing, little-endian pixel words, palette
// indexes and channel masks: how a bitmap context's pixels are read, shared
// by the per-depth operations, the channel layout and (an internal header,
// not installed) the host's row conversion in tools/context_png.
#ifndef GX_DIBFILE_PIXEL_ACCESS_H
#define GX_DIBFILE_PIXEL_ACCESS_H

#include "gx/gx_dc.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Pixel words are stored in the machine's own order with memcpy; the device
// and the hosts are little-endian, which is the order of BMP files.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixel words are little-endian");

namespace dibfile {

// Image row y (0 at the top) lies height - 1 - y rows into the buffer:
// rows are stored bottom-up. The point operations address pixels, the line
// operations bits; the two are equal once a context is set up.
inline uint8_t *pixel_row(const gx_dc *dc, int32_t y)
{
    return dc->pixels + static_cast<ptrdiff_t>(dc->height - 1 - y) * dc->stride;
}

inline uint8_t *line_row(const gx_dc *dc, int32_t y)
{
    return dc->bits + static_cast<ptrdiff_t>(dc->height - 1 - y) * dc->stride;
}

template <typename Word>
inline Word load_word(const uint8_t *p)
{
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

template <typename Word>
inline void store_word(uint8_t *p, Word w)
{
    std::memcpy(p, &w, sizeof w);
}

// The three channel masks kept in the palette block: red, green, blue.
inline uint32_t channel_mask(const gx_dc *dc, int channel)
{
    return load_word<uint32_t>(dc->palette + 4 * channel);
}

// Indexed depths (1, 4, 8 bits): the palette index of the pixel at
// position (0 the leftmost) of a byte; the leftmost pixel sits in the most
// significant bits.
inline unsigned index_in_byte(uint8_t byte, int bits, int position)
{
    const int per_byte = 8 / bits;
    return (byte >> ((per_byte - 1 - position) * bits)) & ((1u << bits) - 1);
}

// The palette entry of an index: blue, green, red, reserved. Indexed
// contexts have an entry for every index their pixels can hold.
inline const uint8_t *palette_entry(const gx_dc *dc, unsigned index)
{
    return dc->palette + 4 * index;
}

// A channel of the masked depths (16 and 32 bits): its mask and the shift
// and bit count calculate_boffset derived from it (0 bits when empty).
struct Channel {
    uint32_t mask;
    int32_t shift;
    int32_t bits;
};

// Channel 0 (red), 1 (green) or 2 (blue) of a masked context.
inline Channel channel_of(const gx_dc *dc, int channel)
{
    const int32_t shifts[3] = {dc->red_shift, dc->green_shift, dc->blue_shift};
    const int32_t bits[3] = {dc->red_bits, dc->green_bits, dc->blue_bits};
    return {channel_mask(dc, channel), shifts[channel], bits[channel]};
}

// The channel's value brought down to bit 0: 0 to 2^bits - 1. The shift is
// done in 64 bits, since an empty channel's shift is 32.
inline uint32_t channel_value(uint32_t pixel, const Channel &c)
{
    return static_cast<uint32_t>(static_cast<uint64_t>(pixel & c.mask) >> c.shift);
}

// The channel scaled to 8 bits as get_pixel reports it: the value is
// placed at the top of a 32-bit word and its top 8 bits are taken. A
// channel of fewer than 8 bits thus reads as value << (8 - bits), a wider
// one as its top 8 bits, an empty one as 0.
inline uint8_t masked_channel(uint32_t pixel, const Channel &c)
{
    const uint64_t value = channel_value(pixel, c);
    return static_cast<uint8_t>((value << (32 - c.bits)) >> 24);
}

} // namespace dibfile

#endif // GX_DIBFILE_PIXEL_ACCESS_H
