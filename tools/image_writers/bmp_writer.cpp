// bmp_writer.cpp - BMP headers, palettes, masks and run-length codes.
#include "tools/image_writers/bmp_writer.h"

namespace image_writers {

std::ostream &operator<<(std::ostream &os, const Rgb &c)
{
    return os << "(" << int(c.red) << "," << int(c.green) << "," << int(c.blue) << ")";
}

void put_le16(Bytes &out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put_le32(Bytes &out, uint32_t v)
{
    put_le16(out, static_cast<uint16_t>(v));
    put_le16(out, static_cast<uint16_t>(v >> 16));
}

Bytes bmp_file(const BmpParts &parts)
{
    // 54 is the 14-byte file header plus the 40-byte info header, with the palette right after
    // them.
    const auto palette_end = static_cast<int32_t>(54 + parts.palette.size());
    // Without an override the pixel data starts right after the palette.
    const int32_t data_offset = parts.data_offset.value_or(palette_end);
    Bytes out = {'B', 'M'};
    // The file size comes from the palette and data alone, even when data_offset is overridden.
    put_le32(out, static_cast<uint32_t>(palette_end + parts.data.size())); // file size
    put_le32(out, 0);                                                      // reserved
    put_le32(out, static_cast<uint32_t>(data_offset));
    put_le32(out, parts.info_size);
    put_le32(out, static_cast<uint32_t>(parts.width));
    put_le32(out, static_cast<uint32_t>(parts.height));
    put_le16(out, 1); // planes
    put_le16(out, static_cast<uint16_t>(parts.bit_count));
    put_le32(out, parts.compression);
    // Unless overridden, the image size is the number of data bytes.
    put_le32(out, parts.data_size.value_or(static_cast<uint32_t>(parts.data.size())));
    // 2835 is pixels per metre in both directions.
    put_le32(out, 2835); // 72 dpi
    put_le32(out, 2835);
    put_le32(out, parts.colours_used);
    put_le32(out, 0); // colours important
    out.insert(out.end(), parts.palette.begin(), parts.palette.end());
    out.insert(out.end(), parts.data.begin(), parts.data.end());
    return out;
}

Bytes palette_of(const std::vector<Rgb> &colours)
{
    Bytes out;
    // Each palette entry is blue, green, red, then a reserved zero byte.
    for (const Rgb &c : colours)
        out.insert(out.end(), {c.blue, c.green, c.red, 0});
    return out;
}

Bytes masks_of(uint32_t red, uint32_t green, uint32_t blue)
{
    Bytes out;
    put_le32(out, red);
    put_le32(out, green);
    put_le32(out, blue);
    return out;
}

Bytes bmp24_file(int32_t width, int32_t height, const std::function<Rgb(int x, int y)> &colour_at)
{
    BmpParts parts;
    parts.width = width;
    parts.height = height;
    // For width 5 at 24 bits, 120 bits round up to 128, so the stride is 16 bytes; padding stays
    // zero.
    const size_t stride = bmp_stride(width, 24);
    parts.data.assign(stride * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are stored bottom-up, each pixel blue, green, red.
            uint8_t *p = &parts.data[(height - 1 - y) * stride + x * 3];
            const Rgb colour = colour_at(x, y);
            p[0] = colour.blue;
            p[1] = colour.green;
            p[2] = colour.red;
        }
    return bmp_file(parts);
}

size_t bmp_stride(int32_t width, int bits)
{
    // Rounds the row's bits up to a whole number of 32-bit words, then converts words to bytes.
    return (static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32 * 4;
}

void put_rle8_row(const Bytes &row, Bytes &out)
{
    // The length of the run of equal values at `at`, at most 255.
    auto run_at = [&](size_t at) {
        size_t n = 1;
        // Capped at 255 because a run's count must fit in one byte.
        while (at + n < row.size() && n < 255 && row[at + n] == row[at])
            ++n;
        return n;
    };
    size_t i = 0;
    while (i < row.size()) {
        const size_t run = run_at(i);
        // A run of three or more equal bytes is written as count then value.
        if (run >= 3) {
            out.insert(out.end(), {static_cast<uint8_t>(run), row[i]});
            i += run;
            continue;
        }
        size_t end = i;
        // The literal stretch ends where a run of three or more begins, at 255 bytes, or at the
        // row's end.
        while (end < row.size() && end - i < 255 && run_at(end) < 3)
            ++end;
        const size_t literals = end - i;
        // Absolute mode (0, n) needs n of at least 3, since 0 followed by 0, 1 or 2 means end of
        // line, end of bitmap or delta.
        if (literals >= 3) {
            out.insert(out.end(), {0, static_cast<uint8_t>(literals)});
            out.insert(out.end(), row.begin() + static_cast<long>(i),
                       row.begin() + static_cast<long>(end));
            // An absolute stretch is padded to an even length to keep the codes word-aligned.
            if (literals % 2 != 0)
                out.push_back(0);
        } else {
            // One or two leftover bytes are written as runs of length 1.
            for (size_t k = i; k < end; ++k)
                out.insert(out.end(), {1, row[k]});
        }
        i = end;
    }
}

Bytes rle8_codes(const std::vector<Bytes> &rows)
{
    Bytes codes;
    for (size_t y = 0; y < rows.size(); ++y) {
        put_rle8_row(rows[y], codes);
        // Each row ends with 0,0 (end of line); the last ends with 0,1 (end of bitmap). Rows are
        // encoded in the order given.
        codes.insert(codes.end(), {0, static_cast<uint8_t>(y + 1 < rows.size() ? 0 : 1)});
    }
    return codes;
}

} // namespace image_writers
