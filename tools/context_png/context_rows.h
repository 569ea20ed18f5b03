// context_rows.h - a row of a device context as 8-bit RGB, many pixels at a
// time.
#ifndef TOOLS_CONTEXT_PNG_CONTEXT_ROWS_H
#define TOOLS_CONTEXT_PNG_CONTEXT_ROWS_H

#include "gx/gx_dc.h"

#include <cstdint>

// Writes row y of dc (0 at the top) as width red, green, blue triples into
// rgb, the colours the context's get_pixel reports. Bitmap and JPEG contexts
// are converted a row at a time by depth from the layout gx_dc.h describes
// (palette lookups, channel masks, blue-green-red bytes); any other context
// goes through its get_pixel slot pixel by pixel.
void context_row_rgb(const gx_dc *dc, int32_t y, uint8_t *rgb);

#endif // TOOLS_CONTEXT_PNG_CONTEXT_ROWS_H
