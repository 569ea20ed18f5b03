// Converting a context's rows to 8-bit RGB by depth: one function per kind
// of pixel, chosen once per row from dibfile's depth table, each reading
// pixels through dibfile's own pixel access (gx/dibfile/pixel_access.h), so
// that the layout arithmetic exists once.
#include "tools/context_png/context_rows.h"

#include "gx/dibfile/depth_table.h"
#include "gx/dibfile/pixel_access.h"

#include <cstddef>
#include <cstring>

namespace {

// Indexed depths: palette indexes of dc->bpp (1, 4 or 8) bits. Each byte
// value's pixels are expanded once per row into a table, so that a whole
// byte becomes its RGB triples with one copy.
void indexed_row(const gx_dc *dc, const uint8_t *row, uint8_t *rgb)
{
    const int bits = dc->bpp;
    const int per_byte = 8 / bits;
    const size_t byte_rgb = 3 * static_cast<size_t>(per_byte); // RGB bytes of one byte
    uint8_t expanded[256][3 * 8];
    for (unsigned byte = 0; byte < 256; ++byte)
        for (int i = 0; i < per_byte; ++i) {
            const unsigned index = dibfile::index_in_byte(static_cast<uint8_t>(byte), bits, i);
            const uint8_t *entry = dibfile::palette_entry(dc, index);
            expanded[byte][3 * i] = entry[2];
            expanded[byte][3 * i + 1] = entry[1];
            expanded[byte][3 * i + 2] = entry[0];
        }
    const int32_t whole_bytes = dc->width / per_byte;
    for (int32_t b = 0; b < whole_bytes; ++b)
        std::memcpy(rgb + byte_rgb * b, expanded[row[b]], byte_rgb);
    const int32_t rest = dc->width % per_byte; // pixels of a last, partial byte
    if (rest != 0)
        std::memcpy(rgb + byte_rgb * whole_bytes, expanded[row[whole_bytes]], 3 * rest);
}

// 16 and 32 bits: little-endian words read through the three channel masks.
template <typename Word>
void masked_row(const gx_dc *dc, const uint8_t *row, uint8_t *rgb)
{
    const context_rows::FullRange red(dibfile::channel_of(dc, 0));
    const context_rows::FullRange green(dibfile::channel_of(dc, 1));
    const context_rows::FullRange blue(dibfile::channel_of(dc, 2));
    for (int32_t x = 0; x < dc->width; ++x) {
        const uint32_t word = dibfile::load_word<Word>(row + sizeof(Word) * x);
        rgb[3 * x] = red.of(word);
        rgb[3 * x + 1] = green.of(word);
        rgb[3 * x + 2] = blue.of(word);
    }
}

// 24 bits: the bytes blue, green, red.
void bgr_row(const gx_dc *dc, const uint8_t *row, uint8_t *rgb)
{
    for (int32_t x = 0; x < dc->width; ++x) {
        rgb[3 * x] = row[3 * x + 2];
        rgb[3 * x + 1] = row[3 * x + 1];
        rgb[3 * x + 2] = row[3 * x];
    }
}

using RowConverter = void (*)(const gx_dc *, const uint8_t *, uint8_t *);

// The converter for the context's depth as the depth table describes it:
// indexed by its number of indexes, masked by its word size, else 24-bit
// bytes. Null for a context this cannot read directly.
RowConverter converter_of(const gx_dc *dc)
{
    if ((dc->kind != GX_KIND_BITMAP && dc->kind != GX_KIND_JPEG) || dc->pixels == nullptr)
        return nullptr;
    const dibfile::DepthFormat *format = dibfile::find_depth_format(dc->bpp);
    if (format == nullptr)
        return nullptr;
    if ((format->index_count > 0 || format->masked) && dc->palette == nullptr)
        return nullptr;
    if (format->index_count > 0)
        return indexed_row;
    if (format->masked)
        return format->bpp == 16 ? masked_row<uint16_t> : masked_row<uint32_t>;
    return bgr_row;
}

} // namespace

void context_row_rgb(const gx_dc *dc, int32_t y, uint8_t *rgb)
{
    if (const RowConverter convert = converter_of(dc)) {
        convert(dc, dibfile::pixel_row(dc, y), rgb);
        return;
    }
    gx_dc *context = const_cast<gx_dc *>(dc);
    for (int32_t x = 0; x < dc->width; ++x) {
        uint8_t rgba[4];
        dc->get_pixel(context, x, y, rgba);
        std::memcpy(rgb + 3 * x, rgba, 3);
    }
}
