// The graphics core's pixel service on bitmap contexts.
#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each point lies off the 3 x 2 context in at least one direction, by one or by far, and none may
// alter any pixel byte.
TEST(GxSetPixel, PointsOutsideTheContextChangeNothing)
{
    gx_dc *dc = gx_bmp_create(3, 2, 16, 0);
    ASSERT_NE(dc, nullptr);
    const std::vector<uint8_t> before(dc->pixels, dc->pixels + dc->image_size);
    const gx_rgba white = {255, 255, 255, 255};
    const int points[][2] = {{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {3, 2}, {-100000, 5}, {7, 100000}};
    for (const auto &p : points)
        gx_set_pixel(dc, p[0], p[1], white);
    EXPECT_EQ(std::vector<uint8_t>(dc->pixels, dc->pixels + dc->image_size), before);

    gx_set_pixel(dc, 2, 1, white);
    uint8_t out[4];
    dc->get_pixel(dc, 2, 1, out);
    // Red comes back as 248 rather than 255: the 16-bit format keeps five bits of it, so the low
    // three are zero.
    EXPECT_EQ(out[0], 248);
    gx_bmp_close(dc);
}

} // namespace
