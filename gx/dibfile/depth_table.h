// depth_table.h - what setup_bitmap needs to know about each depth: its five
// operations, how many palette indexes its pixels can hold, and for the
// masked depths the default channel masks.
#ifndef GX_DIBFILE_DEPTH_TABLE_H
#define GX_DIBFILE_DEPTH_TABLE_H

#include "gx/gx_dc.h"

#include <cstdint>

namespace dibfile {

struct DepthFormat {
    int32_t bpp;
    gx_clear_op clear;
    gx_get_pixel_op get_pixel;
    gx_set_pixel_op set_pixel;
    gx_hline_op hline;
    gx_vline_op vline;
    int32_t index_count;       // palette indexes a pixel can hold; 0 for direct colour
    bool masked;               // pixels decoded with channel masks (16 and 32 bits)
    uint32_t default_masks[3]; // red, green, blue; used when masked
};

// The format of a supported depth, or null for any other bpp.
const DepthFormat *find_depth_format(int32_t bpp);

} // namespace dibfile

#endif // GX_DIBFILE_DEPTH_TABLE_H
