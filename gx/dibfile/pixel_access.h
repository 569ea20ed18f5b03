// pixel_access.h - row addressing and little-endian pixel words, shared by
// the per-depth operations and the channel layout.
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

} // namespace dibfile

#endif // GX_DIBFILE_PIXEL_ACCESS_H
