// Decoding of 8-bit run-length BMP data.
//
// Codes, two bytes each unless said otherwise:
//   n v          (n 1..255) n pixels of value v
//   0 0          end of line: the start of the next row
//   0 1          end of bitmap
//   0 2 dx dy    move dx pixels right and dy rows up the image
//   0 n ...      (n 3..255) n literal pixels, then a pad byte when that
//                leaves the input at an odd offset
//
// The codes address the image as its rows laid end to end, width pixels
// each, bottom row first: a run that passes the end of a row goes on at the
// start of the next one, and only end of line and delta move the start of
// the current row. The decoder keeps that position and maps every span onto
// the pixel buffer, whose rows lie `stride` bytes apart. Nothing can leave
// either buffer: spans are cut at the end of the image, decoding ends when
// the position reaches it, and input that stops before a code is complete
// ends decoding too. Each span costs one memset or memcpy per row it covers.
#include "gx/dibfile/dibfile_internal.h"

#include <algorithm>
#include <cstring>

namespace {

class RowMappedOutput {
public:
    RowMappedOutput(uint8_t *pixels, size_t width, size_t height, size_t stride)
        : pixels_(pixels), width_(width), height_(height), stride_(stride), end_(width * height)
    {
    }

    bool done() const { return pos_ >= end_; }

    // n copies of value (fill) or n bytes from source, from the position on.
    void fill(size_t n, uint8_t value)
    {
        put(n, [&](uint8_t *to, size_t k) { std::memset(to, value, k); });
    }
    void copy(size_t n, const uint8_t *source)
    {
        put(n, [&](uint8_t *to, size_t k) {
            std::memcpy(to, source, k);
            source += k;
        });
    }

    void end_of_line()
    {
        line_ = std::min(line_ + 1, height_);
        pos_ = line_ * width_;
    }

    void move(size_t dx, size_t dy)
    {
        line_ = std::min(line_ + dy, height_);
        pos_ = std::min(pos_ + dy * width_ + dx, end_);
    }

private:
    template <typename Write>
    void put(size_t n, Write write)
    {
        n = std::min(n, end_ - pos_);
        while (n > 0) {
            const size_t row = pos_ / width_, column = pos_ % width_;
            const size_t k = std::min(n, width_ - column);
            write(pixels_ + row * stride_ + column, k);
            pos_ += k;
            n -= k;
        }
    }

    uint8_t *const pixels_;
    const size_t width_, height_, stride_, end_;
    size_t pos_ = 0;  // in the rows laid end to end
    size_t line_ = 0; // the row that end of line and delta count from
};

} // namespace

void dibfile::rle8_decode(const uint8_t *rle, size_t rle_size, uint8_t *pixels, int32_t width,
                          int32_t height, int32_t stride)
{
    if (width <= 0 || height <= 0)
        return;
    RowMappedOutput out(pixels, static_cast<size_t>(width), static_cast<size_t>(height),
                        static_cast<size_t>(stride));
    const uint8_t *in = rle;
    const uint8_t *const in_end = rle + rle_size;

    while (!out.done() && in_end - in >= 2) {
        const uint8_t count = in[0];
        const uint8_t code = in[1];
        in += 2;
        if (count != 0) { // a run
            out.fill(count, code);
            continue;
        }
        switch (code) {
        case 0:
            out.end_of_line();
            break;
        case 1: // end of bitmap
            return;
        case 2: // delta
            if (in_end - in < 2)
                return;
            out.move(in[0], in[1]);
            in += 2;
            break;
        default: { // literal run, then a pad byte to an even offset
            const size_t available = static_cast<size_t>(in_end - in);
            out.copy(std::min<size_t>(code, available), in);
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
