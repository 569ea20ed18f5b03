// Building and releasing bitmap contexts.
//
// A context is built in three steps: set_header fills the sizes and the
// palette, the creating function allocates the pixel buffer, and
// setup_bitmap gives it the operations of its depth with the palette or
// channel layout they read. Every failure goes through set_error_code,
// which releases whatever the record owns.
#include "gx/core/gx_core.h"
#include "gx/dibfile/depth_table.h"
#include "gx/dibfile/dibfile.h"
#include "gx/dibfile/dibfile_internal.h"
#include "gx/dibfile/pixel_access.h"
#include "gx/dibfile/pixel_layout.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace dibfile;

namespace {

gx_dc *fail(gx_dc *dc, int code)
{
    set_error_code(dc, nullptr, code);
    return nullptr;
}

// Gives an indexed context a palette block with room for `entries` entries,
// zero beyond the real palette, so that every pixel value has an entry.
int reserve_palette(gx_dc *dc, int32_t entries)
{
    const int32_t have = dc->palette != nullptr ? std::max(dc->palette_count, 0) : 0;
    if (dc->palette != nullptr && have >= entries)
        return GX_OK;
    auto *block = static_cast<uint8_t *>(std::calloc(static_cast<size_t>(entries), 4));
    if (block == nullptr)
        return GX_ERR_NO_MEMORY;
    if (have > 0)
        std::copy_n(dc->palette, 4 * static_cast<size_t>(have), block);
    std::free(dc->palette);
    dc->palette = block;
    return GX_OK;
}

// 16 and 32 bits: masks that come with the image (compression not 0) must be
// there, all three; an uncompressed image must have none and gets the
// depth's default masks.
int settle_channel_layout(gx_dc *dc, const DepthFormat &format)
{
    if (dc->file_header.compression != GX_BI_RGB) {
        if (dc->palette == nullptr || dc->palette_count < 3)
            return GX_ERR_PALETTE;
    } else {
        if (dc->palette != nullptr)
            return GX_ERR_PALETTE;
        dc->palette = static_cast<uint8_t *>(std::malloc(sizeof format.default_masks));
        if (dc->palette == nullptr)
            return GX_ERR_NO_MEMORY;
        for (int channel = 0; channel < 3; ++channel)
            store_word<uint32_t>(dc->palette + 4 * channel, format.default_masks[channel]);
    }
    calculate_boffset(dc);
    return GX_OK;
}

// Zero bits below the lowest set bit (32 for 0), and the bit length.
int32_t lowest_set_bit(uint32_t v)
{
    return v == 0 ? 32 : __builtin_ctz(v);
}
int32_t bit_length(uint32_t v)
{
    return v == 0 ? 0 : 32 - __builtin_clz(v);
}

} // namespace

namespace dibfile {

int set_header(gx_dc *dc, int32_t width, int32_t height, int32_t bpp, int32_t palette_count)
{
    dc->height = height;
    dc->file_header.bmp_width = width;
    dc->file_header.bmp_height = height;
    dc->width = width;
    dc->pixels = nullptr;
    dc->palette = nullptr;
    dc->file_header.compression = GX_BI_RGB;
    dc->file_header.bit_count = static_cast<int16_t>(bpp); // its low 16 bits

    PixelLayout layout{};
    if (!compute_layout(width, height, dc->file_header.bit_count, layout))
        return GX_ERR_NO_MEMORY;
    dc->pixel_count = layout.pixel_count;
    dc->stride = layout.stride;
    dc->image_size = static_cast<int32_t>(layout.buffer_bytes);
    dc->file_header.data_size = layout.buffer_bytes;

    if (palette_count > 0) {
        if (palette_count > GX_MAX_PALETTE_ENTRIES)
            return GX_ERR_NO_MEMORY;
        dc->palette = static_cast<uint8_t *>(std::calloc(static_cast<size_t>(palette_count), 4));
        if (dc->palette == nullptr)
            return GX_ERR_NO_MEMORY;
        dc->palette_count = palette_count;
    }
    return GX_OK;
}

gx_dc *setup_bitmap(gx_dc *dc)
{
    dc->kind = GX_KIND_BITMAP;
    dc->core_word2 = 0;
    dc->core_word3 = 0;
    gx_color(&dc->fg_color, 255, 255, 255, 255);
    gx_color(&dc->bg_color, 0, 0, 0, 255);
    dc->release = release_dc;
    dc->bits = dc->pixels;
    dc->bpp = dc->file_header.bit_count;

    const DepthFormat *format = find_depth_format(dc->bpp);
    if (format == nullptr)
        return fail(dc, GX_ERR_DEPTH);
    dc->clear = format->clear;
    dc->get_pixel = format->get_pixel;
    dc->set_pixel = format->set_pixel;
    dc->hline = format->hline;
    dc->vline = format->vline;

    int code = GX_OK;
    if (format->index_count > 0)
        code = reserve_palette(dc, format->index_count);
    else if (format->masked)
        code = settle_channel_layout(dc, *format);
    return code == GX_OK ? dc : fail(dc, code);
}

void calculate_boffset(gx_dc *dc)
{
    int32_t *const shifts[3] = {&dc->red_shift, &dc->green_shift, &dc->blue_shift};
    int32_t *const bits[3] = {&dc->red_bits, &dc->green_bits, &dc->blue_bits};
    for (int channel = 0; channel < 3; ++channel) {
        const uint32_t mask = channel_mask(dc, channel);
        const int32_t shift = lowest_set_bit(mask);
        *shifts[channel] = shift;
        *bits[channel] = shift == 32 ? 0 : bit_length(mask >> shift);
    }
}

void release_dc(gx_dc *dc)
{
    if (dc == nullptr)
        return;
    std::free(dc->palette);
    std::free(dc->pixels);
    std::free(dc->rle_data);
    std::free(dc);
}

void set_error_code(gx_dc *dc, FILE *file, int code)
{
    gx_error_code = code;
    release_dc(dc);
    if (file != nullptr)
        std::fclose(file);
}

} // namespace dibfile

extern "C" {

gx_dc *gx_bmp_create(int32_t width, int32_t height, int32_t bpp, int32_t palette_count)
{
    auto *dc = static_cast<gx_dc *>(std::calloc(1, sizeof(gx_dc)));
    if (dc == nullptr)
        return fail(nullptr, GX_ERR_NO_MEMORY);
    return gx_given_bmp_mastering(dc, width, height, bpp, palette_count);
}

gx_dc *gx_given_bmp_mastering(gx_dc *dc, int32_t width, int32_t height, int32_t bpp,
                              int32_t palette_count)
{
    if (dc == nullptr)
        return fail(nullptr, GX_ERR_NO_MEMORY);
    if (set_header(dc, width, height, bpp, palette_count) != GX_OK)
        return fail(dc, GX_ERR_NO_MEMORY);
    // Zeroed so that a new context reads index 0 or black everywhere. A depth
    // of 0 or below gives an empty buffer; one byte keeps the pointer real
    // until setup_bitmap refuses the depth.
    const size_t bytes = std::max<size_t>(dc->file_header.data_size, 1);
    dc->pixels = static_cast<uint8_t *>(std::calloc(bytes, 1));
    if (dc->pixels == nullptr)
        return fail(dc, GX_ERR_NO_MEMORY);
    return setup_bitmap(dc);
}

void gx_bmp_close(gx_dc *dc)
{
    release_dc(dc);
}

} // extern "C"
