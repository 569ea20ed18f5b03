// Copying a rendered FreeType glyph into the 1-bit FontGlyph record.
//
// Rows are located through the bitmap's pitch: rows may be padded (PCF fonts
// pad to 4 bytes) and a negative pitch stores them bottom-up. Monochrome
// bitmaps are read bit by bit; any other pixel format is first converted to
// one byte per pixel, and a pixel is ink when it is at least half covered.
#include "gx/core/glyph_image.h"

#include <ft2build.h>
#include FT_BITMAP_H

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

constexpr int kMaxSide = 127; // the record's sizes are signed 8-bit

// Row r of the bitmap counted from the top.
const uint8_t *row_at(const FT_Bitmap &bitmap, unsigned r)
{
    const ptrdiff_t pitch = bitmap.pitch;
    const uint8_t *top = bitmap.buffer;
    if (pitch < 0)
        top -= pitch * (static_cast<ptrdiff_t>(bitmap.rows) - 1);
    return top + pitch * static_cast<ptrdiff_t>(r);
}

bool ink_at(const FT_Bitmap &bitmap, unsigned r, unsigned c)
{
    const uint8_t *row = row_at(bitmap, r);
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        return (row[c / 8] & (0x80u >> (c % 8))) != 0;
    return row[c] * 2 >= bitmap.num_grays; // FT_PIXEL_MODE_GRAY
}

void fill(const FT_Bitmap &bitmap, const FT_GlyphSlotRec &slot, FontGlyph &glyph)
{
    const int width = static_cast<int>(std::min<unsigned>(bitmap.width, kMaxSide));
    const int row_bytes = (width + 7) / 8;
    int rows = static_cast<int>(std::min<unsigned>(bitmap.rows, kMaxSide));
    if (row_bytes > 0)
        rows = std::min(rows, FONT_GLYPH_BITMAP_BYTES / row_bytes);

    std::memset(glyph.bitmap, 0, sizeof glyph.bitmap);
    if (bitmap.buffer != nullptr) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < width; ++c)
                if (ink_at(bitmap, r, c))
                    glyph.bitmap[r * row_bytes + c / 8] |= static_cast<uint8_t>(0x80u >> (c % 8));
    }
    glyph.width = static_cast<int8_t>(width);
    glyph.height = static_cast<int8_t>(rows);
    glyph.x_offset = slot.bitmap_left;
    // bitmap_top counts rows up from the baseline to the top of the first
    // row; the record wants the last row kept.
    glyph.y_offset = slot.bitmap_top - rows;
    const FT_Pos advance = slot.advance.x >> 6;
    glyph.advance = static_cast<int8_t>(std::clamp<FT_Pos>(advance, -128, 127));
}

} // namespace

bool glyph_from_slot(FT_Library library, const FT_GlyphSlotRec &slot, FontGlyph &glyph)
{
    // A slot without pixel data needs no conversion: FreeType's bitmap
    // fonts deliver one with its sizes set but no buffer when the file
    // leaves the glyph's rows out, and converting it would read through
    // the null buffer. Such a glyph is a blank box of its sizes.
    if (slot.bitmap.pixel_mode == FT_PIXEL_MODE_MONO || slot.bitmap.buffer == nullptr ||
        slot.bitmap.rows == 0 || slot.bitmap.width == 0) {
        fill(slot.bitmap, slot, glyph);
        return true;
    }
    FT_Bitmap grey;
    FT_Bitmap_Init(&grey);
    const bool converted = FT_Bitmap_Convert(library, &slot.bitmap, &grey, 1) == 0 &&
                           grey.pixel_mode == FT_PIXEL_MODE_GRAY;
    if (converted)
        fill(grey, slot, glyph);
    FT_Bitmap_Done(library, &grey);
    return converted;
}
