// pixel_checks.h - reading a context's pixels the way callers do, through
// its get_pixel slot.
#ifndef TESTS_GX_PIXEL_CHECKS_H
#define TESTS_GX_PIXEL_CHECKS_H

#include "gx/gx_dc.h"
#include "tools/image_writers/bmp_writer.h"

#include <gtest/gtest.h>

#include <vector>

namespace gxtest {

using image_writers::Bytes;
using image_writers::Rgb;

// One pixel; every get_pixel must report alpha 255.
inline Rgb pixel_at(gx_dc *dc, int32_t x, int32_t y)
{
    uint8_t out[4] = {1, 2, 3, 4};
    dc->get_pixel(dc, x, y, out);
    EXPECT_EQ(out[3], 255) << "alpha at " << x << "," << y;
    return {out[0], out[1], out[2]};
}

// Every pixel, the top row first.
inline std::vector<Rgb> all_pixels(gx_dc *dc)
{
    std::vector<Rgb> out;
    for (int32_t y = 0; y < dc->height; ++y)
        for (int32_t x = 0; x < dc->width; ++x)
            out.push_back(pixel_at(dc, x, y));
    return out;
}

} // namespace gxtest

#endif // TESTS_GX_PIXEL_CHECKS_H
