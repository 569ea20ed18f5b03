// context_rows.h - a row of a device context as 8-bit RGB, many pixels at a
// time; and the full-range scaling of a masked channel, for a caller that
// converts 16- and 32-bit pixel words one at a time the same way.
#ifndef TOOLS_CONTEXT_PNG_CONTEXT_ROWS_H
#define TOOLS_CONTEXT_PNG_CONTEXT_ROWS_H

#include "gx/dibfile/pixel_access.h"
#include "gx/gx_dc.h"

#include <cstdint>

// Writes row y of dc (0 at the top) as width red, green, blue triples into
// rgb. Bitmap and JPEG contexts are converted a row at a time by depth
// through dibfile's pixel access: palette colours and 24-bit bytes as
// get_pixel reports them, and the channels of 16- and 32-bit pixels at full
// range (a channel of fewer than 8 bits has its bits repeated downwards, so
// a 5-bit 0x1F is 255 where get_pixel reports 248; a wider one gives its top
// 8 bits). Any other context goes through its get_pixel slot pixel by pixel.
void context_row_rgb(const gx_dc *dc, int32_t y, uint8_t *rgb);

namespace context_rows {

// A masked channel scaled to the full 8-bit range: a channel of fewer than
// 8 bits has its bits repeated downwards (5 bits abcde become abcdeabc, so
// 0x1F is 255 and 0 stays 0), a wider one gives its top 8 bits, an empty
// one 0. The narrow channels' values are looked up in a table.
class FullRange {
public:
    explicit FullRange(const dibfile::Channel &channel) : channel_(channel)
    {
        if (channel.bits == 0 || channel.bits >= 8)
            return;
        for (uint32_t value = 0; value < (1u << channel.bits); ++value)
            table_[value] = widen(value, channel.bits);
    }

    uint8_t of(uint32_t pixel) const
    {
        const uint32_t value = dibfile::channel_value(pixel, channel_);
        if (channel_.bits >= 8)
            return static_cast<uint8_t>(value >> (channel_.bits - 8));
        return channel_.bits == 0 ? 0 : table_[value];
    }

private:
    static uint8_t widen(uint32_t value, int32_t bits)
    {
        uint32_t repeated = 0;
        int32_t filled = 0;
        for (; filled < 8; filled += bits)
            repeated = repeated << bits | value;
        return static_cast<uint8_t>(repeated >> (filled - 8));
    }

    dibfile::Channel channel_;
    uint8_t table_[256] = {};
};

} // namespace context_rows

#endif // TOOLS_CONTEXT_PNG_CONTEXT_ROWS_H
