// pixel_layout.h - the size arithmetic of a bitmap context, done once and
// checked against the limits of dibfile.h, so that every later size and
// offset fits signed 32-bit arithmetic.
#ifndef GX_DIBFILE_PIXEL_LAYOUT_H
#define GX_DIBFILE_PIXEL_LAYOUT_H

#include "gx/dibfile/dibfile.h"

#include <cstdint>

namespace dibfile {

struct PixelLayout {
    int32_t stride;        // bytes per row, a multiple of 4
    int32_t pixel_count;   // width * height
    uint32_t buffer_bytes; // stride * height
};

// Bytes that width pixels of bpp bits occupy, rounded up to whole bytes and
// then to a multiple of 4. A depth of 0 or below occupies nothing.
constexpr int64_t row_stride(int64_t width, int64_t bpp)
{
    return bpp > 0 ? (width * bpp + 31) / 32 * 4 : 0;
}

// Fills out and returns true when width and height are within
// 1..GX_MAX_DIMENSION and the pixel buffer within GX_MAX_PIXEL_BYTES.
// Computed in 64 bits, so no size can wrap before it is checked.
constexpr bool compute_layout(int64_t width, int64_t height, int32_t bpp, PixelLayout &out)
{
    if (width < 1 || height < 1 || width > GX_MAX_DIMENSION || height > GX_MAX_DIMENSION)
        return false;
    const int64_t stride = row_stride(width, bpp);
    const int64_t bytes = stride * height;
    if (bytes > static_cast<int64_t>(GX_MAX_PIXEL_BYTES))
        return false;
    out.stride = static_cast<int32_t>(stride);
    out.pixel_count = static_cast<int32_t>(width * height);
    out.buffer_bytes = static_cast<uint32_t>(bytes);
    return true;
}

} // namespace dibfile

#endif // GX_DIBFILE_PIXEL_LAYOUT_H
