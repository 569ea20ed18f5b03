// pixel_layout.h - the size arithmetic of a bitmap context, done once and
// checked against the limits of dibfile.h, so that every later size and
// offset fits signed 32-bit arithmetic; and where a BMP file's palette
// starts, so that the host tools that explain a file follow the reader.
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

// Where a BMP file's palette starts. Info headers of 52, 56, 64 (OS/2 2.x),
// 108 (V4) and 124 (V5) bytes, which many editors write, keep it after their
// longer header; bit-field images keep their three masks at 54, where these
// headers hold them. A 40-byte header, any other size, and a data offset
// inside the longer header leave the palette at 54.
constexpr int32_t kBmpPaletteOffset = 2 + GX_BMP_HEADER_SIZE; // "BM" and the header block

constexpr int32_t bmp_palette_offset(const gx_bmp_header &header)
{
    if (header.compression == GX_BI_BITFIELDS)
        return kBmpPaletteOffset;
    switch (header.info_size) {
    case 52:
    case 56:
    case 64:
    case 108:
    case 124: {
        const auto end_of_header = static_cast<int32_t>(14 + header.info_size);
        return end_of_header <= header.data_offset ? end_of_header : kBmpPaletteOffset;
    }
    default:
        return kBmpPaletteOffset;
    }
}

} // namespace dibfile

#endif // GX_DIBFILE_PIXEL_LAYOUT_H
