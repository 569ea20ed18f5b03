// Cutting a picture down to the part a page can show, in its own format.
#include "tools/page_renderer/picture_crop.h"

#include "gx/core/gx_core.h"
#include "gx/dibfile/depth_table.h"
#include "gx/dibfile/dibfile.h"
#include "gx/dibfile/pixel_access.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pages {
namespace {

// The entries of dc's palette block: at least palette_count, every index
// of an indexed depth (dibfile reserves them), the three channel masks of
// a masked one; none without a block.
int32_t palette_entries(const gx_dc *dc, const dibfile::DepthFormat &format)
{
    if (dc->palette == nullptr)
        return 0;
    const int32_t least = format.index_count > 0 ? format.index_count : format.masked ? 3 : 0;
    return std::max(std::max(dc->palette_count, 0), least);
}

// Copies length pixels of a row of bpp bits each, from pixel first of
// `from` to the start of `to` (zeroed: indexes of fewer than 8 bits are
// or-ed in, the leftmost pixel in the most significant bits).
void copy_row(const uint8_t *from, int32_t first, uint8_t *to, int32_t length, int32_t bpp)
{
    if (bpp % 8 == 0) {
        const std::size_t bytes = static_cast<std::size_t>(bpp / 8);
        std::memcpy(to, from + first * bytes, length * bytes);
        return;
    }
    const int32_t per_byte = 8 / bpp;
    for (int32_t j = 0; j < length; ++j) {
        const int32_t s = first + j;
        const unsigned index = dibfile::index_in_byte(from[s / per_byte], bpp, s % per_byte);
        to[j / per_byte] |= static_cast<uint8_t>(index << ((per_byte - 1 - j % per_byte) * bpp));
    }
}

} // namespace

Span centred_span(int side, int limit)
{
    if (side <= limit)
        return {0, side};
    const int length = limit - ((side - limit) & 1);
    return {(side - length) / 2, length};
}

bool needs_crop(const gx_dc *dc, CropSize crop)
{
    return dc != nullptr && (dc->width > crop.width || dc->height > crop.height);
}

gx_dc *crop_picture(const gx_dc *dc, CropSize crop)
{
    const dibfile::DepthFormat *format =
        dc != nullptr ? dibfile::find_depth_format(dc->bpp) : nullptr;
    if (format == nullptr || dc->pixels == nullptr ||
        (dc->kind != GX_KIND_BITMAP && dc->kind != GX_KIND_JPEG) ||
        ((format->index_count > 0 || format->masked) && dc->palette == nullptr)) {
        gx_error_code = GX_ERR_DEPTH;
        return nullptr;
    }
    const Span columns = centred_span(dc->width, std::max(crop.width, 2));
    const Span rows = centred_span(dc->height, std::max(crop.height, 2));
    gx_dc *part = gx_bmp_create(columns.length, rows.length, dc->bpp, 0);
    if (part == nullptr)
        return nullptr;

    // The palette block whole (colours, or masks), in place of the one
    // gx_bmp_create made for the depth.
    const int32_t entries = palette_entries(dc, *format);
    if (entries > 0) {
        auto *block = static_cast<uint8_t *>(std::malloc(4 * static_cast<std::size_t>(entries)));
        if (block == nullptr) {
            gx_bmp_close(part);
            gx_error_code = GX_ERR_NO_MEMORY;
            return nullptr;
        }
        std::memcpy(block, dc->palette, 4 * static_cast<std::size_t>(entries));
        std::free(part->palette);
        part->palette = block;
    }
    part->palette_count = dc->palette_count;
    part->red_bits = dc->red_bits;
    part->green_bits = dc->green_bits;
    part->blue_bits = dc->blue_bits;
    part->red_shift = dc->red_shift;
    part->green_shift = dc->green_shift;
    part->blue_shift = dc->blue_shift;
    part->kind = dc->kind;
    part->fg_color = dc->fg_color;
    part->bg_color = dc->bg_color;
    part->file_header.compression = dc->file_header.compression == GX_BI_RLE8
                                        ? static_cast<uint32_t>(GX_BI_RGB)
                                        : dc->file_header.compression;
    part->file_header.colors_used = dc->file_header.colors_used;
    part->file_header.colors_important = dc->file_header.colors_important;

    for (int32_t y = 0; y < rows.length; ++y)
        copy_row(dibfile::pixel_row(dc, rows.first + y), columns.first, dibfile::pixel_row(part, y),
                 columns.length, dc->bpp);
    return part;
}

} // namespace pages
