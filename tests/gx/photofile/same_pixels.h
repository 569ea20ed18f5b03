// same_pixels.h - a context compared pixel by pixel with a reference picture.
#ifndef TESTS_GX_PHOTOFILE_SAME_PIXELS_H
#define TESTS_GX_PHOTOFILE_SAME_PIXELS_H

#include "gx/gx_dc.h"
#include "tests/gx/pixel_checks.h"
#include "tools/image_writers/sample_image.h"

#include <gtest/gtest.h>

namespace gxtest {

using image_writers::SampleImage;

// Every pixel of dc, read through its get_pixel, equals the reference's
// (gray references are gray in all three channels). Reports how many differ
// and the first that does, not the whole picture.
inline void expect_same_pixels(gx_dc *dc, const SampleImage &reference)
{
    ASSERT_EQ(dc->width, reference.width);
    ASSERT_EQ(dc->height, reference.height);
    int differing = 0;
    for (int y = 0; y < dc->height; ++y)
        for (int x = 0; x < dc->width; ++x) {
            const Rgb got = pixel_at(dc, x, y), want = reference.colour_at(x, y);
            if (!(got == want) && differing++ == 0)
                ADD_FAILURE() << "first difference at " << x << "," << y << ": " << got
                              << " instead of " << want;
        }
    EXPECT_EQ(differing, 0) << "pixels that differ from the reference";
}

} // namespace gxtest

#endif // TESTS_GX_PHOTOFILE_SAME_PIXELS_H
