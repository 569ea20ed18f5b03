// The per-depth operations of bitmap contexts and the table setup_bitmap
// chooses them from.
//
// Reading works at every depth: the three indexed depths differ only in how
// a pixel's index is found (one template), the two masked depths only in the
// width of the pixel word (another). Drawing is finished for 16 bits and for
// the 24-bit set_pixel; every other drawing operation prints its notice
// through one helper and changes nothing. No operation allocates or checks
// anything per pixel, and a line converts its colour once.
#include "gx/dibfile/depth_table.h"
#include "gx/dibfile/dibfile_internal.h"
#include "gx/dibfile/pixel_access.h"

#include <cstdio>

using namespace dibfile;

namespace {

// Prints "<to be implemented>: dibfile -> <operation>" with puts; the prefix
// is Korean text in EUC-KR. Each operation passes its own __func__.
void print_unfinished(const char *operation)
{
    static constexpr char prefix[] = "\xB1\xB8\xC7\xF6\xC7\xD8\xBE\xDF\x20\xC7\xD4\x3A\x20"
                                     "dibfile -> ";
    char line[sizeof prefix + 32];
    std::snprintf(line, sizeof line, "%s%s", prefix, operation);
    std::puts(line);
}

void write_rgb(uint8_t *out, uint8_t red, uint8_t green, uint8_t blue)
{
    out[0] = red;
    out[1] = green;
    out[2] = blue;
    out[3] = 255;
}

// 1, 4 and 8 bits. The palette block has room for every index
// (setup_bitmap), so the lookup needs no check.
template <int Bits>
void indexed_get_pixel(gx_dc *dc, int32_t x, int32_t y, uint8_t *out)
{
    constexpr int per_byte = 8 / Bits;
    const uint8_t byte = pixel_row(dc, y)[x / per_byte];
    const uint8_t *entry = palette_entry(dc, index_in_byte(byte, Bits, x % per_byte));
    write_rgb(out, entry[2], entry[1], entry[0]);
}

template <typename Word>
void masked_get_pixel(gx_dc *dc, int32_t x, int32_t y, uint8_t *out)
{
    const uint32_t p = load_word<Word>(pixel_row(dc, y) + sizeof(Word) * x);
    write_rgb(out, masked_channel(p, channel_of(dc, 0)), masked_channel(p, channel_of(dc, 1)),
              masked_channel(p, channel_of(dc, 2)));
}

// Writes count 16-bit pixels of value v from p on.
void fill16(uint8_t *p, int32_t count, uint16_t v)
{
    for (int32_t i = 0; i < count; ++i)
        store_word<uint16_t>(p + 2 * i, v);
}

} // namespace

extern "C" {

uint16_t b16_color(gx_rgba c)
{
    return static_cast<uint16_t>((c.red >> 3) << 10 | (c.green >> 3) << 5 | (c.blue >> 3));
}

uint32_t b24_color(gx_rgba c)
{
    return static_cast<uint32_t>(c.red) << 16 | static_cast<uint32_t>(c.green) << 8 | c.blue;
}

uint8_t b4_color(gx_rgba)
{
    print_unfinished(__func__);
    return 0;
}

uint8_t b8_color(gx_rgba)
{
    print_unfinished(__func__);
    return 0;
}

// The operations of each depth stay side by side, one line each where they
// fit, as a table is read.
// clang-format off
// 1 bit per pixel: reading only.
void b1_clear(gx_dc *, gx_rgba) { print_unfinished(__func__); }
void b1_get_pixel(gx_dc *dc, int32_t x, int32_t y, uint8_t *out)
{
    indexed_get_pixel<1>(dc, x, y, out);
}
void b1_set_pixel(gx_dc *, int32_t, int32_t, gx_rgba) { print_unfinished(__func__); }
void b1_hline(gx_dc *, int32_t, int32_t, int32_t, gx_rgba) { print_unfinished(__func__); }
void b1_vline(gx_dc *, int32_t, int32_t, int32_t, gx_rgba) { print_unfinished(__func__); }

// 4 bits per pixel: reading only; set_pixel is silent.
void b4_clear(gx_dc *, gx_rgba) { print_unfinished(__func__); }
void b4_get_pixel(gx_dc *dc, int32_t x, int32_t y, uint8_t *out)
{
    indexed_get_pixel<4>(dc, x, y, out);
}
void b4_set_pixel(gx_dc *, int32_t, int32_t, gx_rgba) {}
void b4_hline(gx_dc *, int32_t, int32_t, int32_t, gx_rgba colour)
{
    print_unfinished(__func__);
    b4_color(colour);
}
void b4_vline(gx_dc *, int32_t, int32_t, int32_t, gx_rgba) { print_unfinished(__func__); }

// 8 bits per pixel: reading only.
void b8_clear(gx_dc *, gx_rgba) { print_unfinished(__func__); }
void b8_get_pixel(gx_dc *dc, int32_t x, int32_t y, uint8_t *out)
{
    indexed_get_pixel<8>(dc, x, y, out);
}
void b8_set_pixel(gx_dc *, int32_t, int32_t, gx_rgba) { print_unfinished(__func__); }
void b8_hline(gx_dc *, int32_t, int32_t, int32_t, gx_rgba colour)
{
    print_unfinished(__func__);
    b8_color(colour);
}
void b8_vline(gx_dc *, int32_t, int32_t, int32_t, gx_rgba) { print_unfinished(__func__); }

// 16 bits per pixel: complete. Every write stores the 5-5-5 value of the
// colour, whatever masks the context reads with.
void b16_clear(gx_dc *dc, gx_rgba colour)
{
    if (colour.alpha == 0)
        return;
    // Fill one row, then copy it: the rest runs at memory-copy speed. The
    // padding at the end of each row is left alone.
    uint8_t *first = line_row(dc, 0);
    fill16(first, dc->width, b16_color(colour));
    const size_t row_bytes = 2 * static_cast<size_t>(dc->width);
    for (int32_t y = 1; y < dc->height; ++y)
        std::memcpy(line_row(dc, y), first, row_bytes);
}

void b16_get_pixel(gx_dc *dc, int32_t x, int32_t y, uint8_t *out)
{
    masked_get_pixel<uint16_t>(dc, x, y, out);
}

void b16_set_pixel(gx_dc *dc, int32_t x, int32_t y, gx_rgba colour)
{
    store_word<uint16_t>(pixel_row(dc, y) + 2 * x, b16_color(colour));
}

void b16_hline(gx_dc *dc, int32_t x1, int32_t x2, int32_t y, gx_rgba colour)
{
    const uint16_t v = b16_color(colour);
    if (x2 < x1)
        return;
    fill16(line_row(dc, y) + 2 * x1, x2 - x1 + 1, v);
}

void b16_vline(gx_dc *dc, int32_t x, int32_t y1, int32_t y2, gx_rgba colour)
{
    const uint16_t v = b16_color(colour);
    if (y2 < y1)
        return;
    // Each step down the image is one stride back towards the buffer start.
    uint8_t *p = line_row(dc, y1) + 2 * x;
    for (int32_t y = y1; y <= y2; ++y, p -= dc->stride)
        store_word<uint16_t>(p, v);
}

// 24 bits per pixel: reading and set_pixel.
void b24_clear(gx_dc *, gx_rgba) { print_unfinished(__func__); }

void b24_get_pixel(gx_dc *dc, int32_t x, int32_t y, uint8_t *out)
{
    const uint8_t *p = pixel_row(dc, y) + 3 * x;
    write_rgb(out, p[2], p[1], p[0]);
}

void b24_set_pixel(gx_dc *dc, int32_t x, int32_t y, gx_rgba colour)
{
    const uint32_t v = b24_color(colour);
    uint8_t *p = pixel_row(dc, y) + 3 * x;
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
}

void b24_hline(gx_dc *, int32_t, int32_t, int32_t, gx_rgba) { print_unfinished(__func__); }
void b24_vline(gx_dc *, int32_t, int32_t, int32_t, gx_rgba) { print_unfinished(__func__); }

// 32 bits per pixel: reading only.
void b32_clear(gx_dc *, gx_rgba) { print_unfinished(__func__); }
void b32_get_pixel(gx_dc *dc, int32_t x, int32_t y, uint8_t *out)
{
    masked_get_pixel<uint32_t>(dc, x, y, out);
}
void b32_set_pixel(gx_dc *, int32_t, int32_t, gx_rgba) { print_unfinished(__func__); }
void b32_hline(gx_dc *, int32_t, int32_t, int32_t, gx_rgba) { print_unfinished(__func__); }
void b32_vline(gx_dc *, int32_t, int32_t, int32_t, gx_rgba) { print_unfinished(__func__); }
// clang-format on

} // extern "C"

namespace dibfile {

namespace {

// One row per depth: its operations side by side, in slot order.
// clang-format off
constexpr DepthFormat kDepthFormats[] = {
    {1, b1_clear, b1_get_pixel, b1_set_pixel, b1_hline, b1_vline, 2, false, {}},
    {4, b4_clear, b4_get_pixel, b4_set_pixel, b4_hline, b4_vline, 16, false, {}},
    {8, b8_clear, b8_get_pixel, b8_set_pixel, b8_hline, b8_vline, 256, false, {}},
    {16, b16_clear, b16_get_pixel, b16_set_pixel, b16_hline, b16_vline, 0, true,
     {0x7C00, 0x03E0, 0x001F}},
    {24, b24_clear, b24_get_pixel, b24_set_pixel, b24_hline, b24_vline, 0, false, {}},
    {32, b32_clear, b32_get_pixel, b32_set_pixel, b32_hline, b32_vline, 0, true,
     {0x00FF0000, 0x0000FF00, 0x000000FF}},
};
// clang-format on

} // namespace

const DepthFormat *find_depth_format(int32_t bpp)
{
    for (const DepthFormat &format : kDepthFormats)
        if (format.bpp == bpp)
            return &format;
    return nullptr;
}

} // namespace dibfile
