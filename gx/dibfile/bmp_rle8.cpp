// Decoding of 8-bit run-length BMP data.
//
// Codes, two bytes each unless said otherwise:
//   n v          (n 1..255) n pixels of value v
//   0 0          end of line: the next row, from its left end
//   0 1          end of bitmap
//   0 2 dx dy    move dx pixels right and dy rows up the image
//   0 n ...      (n 3..255) n literal pixels, then a pad byte when that
//                leaves the input at an odd offset
//
// The decoder tracks a column and a row instead of a raw output pointer, so
// rows can lie stride bytes apart and no code can move the output outside
// the image: runs and literal runs are cut at the end of their row, a row
// beyond the image ends decoding, and so does input that stops before a code
// is complete. Each code costs one memset or memcpy.
#include "gx/dibfile/dibfile_internal.h"

#include <algorithm>
#include <cstring>

extern "C" void rle8_decode(const uint8_t *rle, size_t rle_size, uint8_t *pixels, int32_t width,
                            int32_t height, int32_t stride)
{
    const uint8_t *in = rle;
    const uint8_t *const in_end = rle + rle_size;
    const size_t row_width = static_cast<size_t>(width);
    const size_t rows = static_cast<size_t>(height);
    size_t x = 0; // column, at most row_width
    size_t y = 0; // row counted from the bottom of the image

    while (y < rows && in_end - in >= 2) {
        const uint8_t count = in[0];
        const uint8_t code = in[1];
        in += 2;
        uint8_t *const row = pixels + y * static_cast<size_t>(stride);

        if (count != 0) { // a run
            const size_t n = std::min<size_t>(count, row_width - x);
            std::memset(row + x, code, n);
            x += n;
            continue;
        }
        switch (code) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return;
        case 2: // delta
            if (in_end - in < 2)
                return;
            x = std::min<size_t>(x + in[0], row_width);
            y += in[1];
            in += 2;
            break;
        default: { // literal run, then a pad byte to an even offset
            const size_t available = static_cast<size_t>(in_end - in);
            const size_t n = std::min<size_t>(code, row_width - x);
            std::memcpy(row + x, in, std::min(n, available));
            x += n;
            if (available < code)
                return;
            in += code;
            if ((in - rle) % 2 != 0 && in != in_end)
                ++in;
            break;
        }
        }
    }
}
