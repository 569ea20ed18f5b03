// context_rows.h - a row of a device context as 8-bit RGB, many pixels at a
// time.
#ifndef TOOLS_CONTEXT_PNG_CONTEXT_ROWS_H
#define TOOLS_CONTEXT_PNG_CONTEXT_ROWS_H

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

#endif // TOOLS_CONTEXT_PNG_CONTEXT_ROWS_H
