// picture_files.cpp - a canvas turned into picture files through the
// shared image writers (tools/image_writers).
#include "tools/sample_art/picture_files.h"

#include "gx/gx_dc.h"
#include "tools/image_writers/bmp_writer.h"
#include "tools/image_writers/jpeg_writer.h"
#include "tools/png_writer/png_writer.h"

#include <jpeglib.h>

#include <cstdio>
#include <map>
#include <memory>

namespace sample_art {
namespace {

using image_writers::Bytes;

// A bottom-up BMP of the canvas's size: rows produced by `row` from the
// bottom one up, each padded to 4 bytes.
template <typename Row>
image_writers::BmpParts bottom_up_bmp(const Canvas &c, int bits, Row row)
{
    // row(y) is called from the last y down to 0, so the data starts with the canvas's bottom row,
    // and each line is padded with zeros to bmp_stride.
    image_writers::BmpParts bmp;
    bmp.width = c.width();
    bmp.height = c.height();
    bmp.bit_count = static_cast<int16_t>(bits);
    for (int y = c.height() - 1; y >= 0; --y) {
        Bytes line = row(y);
        line.resize(image_writers::bmp_stride(c.width(), bits), 0);
        bmp.data.insert(bmp.data.end(), line.begin(), line.end());
    }
    return bmp;
}

} // namespace

bool write_file(const std::string &path, const Bytes &contents)
{
    // fclose is the deleter, so any early return closes the file; success needs non-empty
    // contents, a full write and a clean fclose through release, so the file is not closed twice.
    std::unique_ptr<FILE, int (*)(FILE *)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    return !contents.empty() && f &&
           std::fwrite(contents.data(), 1, contents.size(), f.get()) == contents.size() &&
           std::fclose(f.release()) == 0;
}

Bytes bmp24_file(const Canvas &c)
{
    const image_writers::BmpParts bmp = bottom_up_bmp(c, 24, [&](int y) {
        Bytes line;
        for (int x = 0; x < c.width(); ++x) {
            const Rgba p = c.at(x, y);
            // Each pixel is stored as blue, green, red.
            line.insert(line.end(), {p.b, p.g, p.r});
        }
        return line;
    });
    return image_writers::bmp_file(bmp);
}

Bytes bmp16_565_file(const Canvas &c)
{
    image_writers::BmpParts bmp = bottom_up_bmp(c, 16, [&](int y) {
        Bytes line;
        for (int x = 0; x < c.width(); ++x) {
            const Rgba p = c.at(x, y);
            // Red takes the top 5 bits, green the middle 6, blue the low 5: (255, 128, 0) gives
            // 0xF800 | 0x0400 | 0 = 0xFC00.
            image_writers::put_le16(
                line, static_cast<uint16_t>((p.r >> 3) << 11 | (p.g >> 2) << 5 | (p.b >> 3)));
        }
        return line;
    });
    bmp.compression = GX_BI_BITFIELDS;
    // The masks match the 5-6-5 packing above, as GX_BI_BITFIELDS needs.
    bmp.palette = image_writers::masks_of(0xF800, 0x07E0, 0x001F);
    return image_writers::bmp_file(bmp);
}

Bytes bmp_indexed_file(const Canvas &c, int bits, bool rle8)
{
    // The palette: the canvas's colours in order of first appearance.
    std::map<uint32_t, uint8_t> index_of;
    std::vector<image_writers::Rgb> colours;
    // Alpha is left out of the key, so colours differing only in alpha share one index.
    auto key = [](Rgba p) { return uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b; };
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const Rgba p = c.at(x, y);
            if (index_of.count(key(p)) == 0) {
                // Returns empty Bytes when a new colour would exceed 2^bits; with bits = 1 only
                // two colours fit, and write_file refuses empty contents.
                if (index_of.size() == (1u << bits))
                    return {}; // more colours than the depth holds
                index_of[key(p)] = static_cast<uint8_t>(index_of.size());
                colours.push_back({p.r, p.g, p.b});
            }
        }
    auto indexes = [&](int y) {
        Bytes row;
        for (int x = 0; x < c.width(); ++x)
            row.push_back(index_of[key(c.at(x, y))]);
        return row;
    };

    image_writers::BmpParts bmp;
    // RLE8 collects rows bottom first and hands them to rle8_codes at 8 bits whatever bits is,
    // with no padding applied here.
    if (rle8) {
        std::vector<Bytes> rows;
        for (int y = c.height() - 1; y >= 0; --y)
            rows.push_back(indexes(y));
        bmp.width = c.width();
        bmp.height = c.height();
        bmp.bit_count = 8;
        bmp.compression = GX_BI_RLE8;
        bmp.data = image_writers::rle8_codes(rows);
    } else {
        bmp = bottom_up_bmp(c, bits, [&](int y) {
            // Packs bits-wide indices from the high end of each byte: with bits = 4 the shifts are
            // 4 then 0, and with bits = 1 the first pixel shifts by 7.
            Bytes row = indexes(y), packed((row.size() * bits + 7) / 8, 0);
            const int per_byte = 8 / bits;
            for (size_t x = 0; x < row.size(); ++x)
                packed[x / per_byte] |=
                    static_cast<uint8_t>(row[x] << (8 - bits - bits * (x % per_byte)));
            return packed;
        });
    }
    bmp.palette = image_writers::palette_of(colours);
    // colours_used records the palette's length.
    bmp.colours_used = static_cast<uint32_t>(colours.size());
    return image_writers::bmp_file(bmp);
}

Bytes jpeg_file(const Canvas &c, bool gray, int quality)
{
    // One sample a pixel for gray and three for colour; alpha is dropped either way.
    image_writers::SampleImage image{c.width(), c.height(), gray ? 1 : 3, {}};
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const Rgba p = c.at(x, y);
            if (gray)
                image.samples.push_back(
                    static_cast<uint8_t>((p.r * 299 + p.g * 587 + p.b * 114) / 1000));
            else
                image.samples.insert(image.samples.end(), {p.r, p.g, p.b});
        }
    image_writers::JpegForm form;
    form.quality = quality;
    return image_writers::jpeg_file(image, gray ? JCS_GRAYSCALE : JCS_RGB, form);
}

Bytes png_rgba_file(const Canvas &c)
{
    // The row buffer is reused on every call, which fits RowSource's rule that bytes are valid
    // until the next call.
    Bytes out, row(4 * static_cast<size_t>(c.width()));
    png_writer::Format format;
    format.width = static_cast<uint32_t>(c.width());
    format.height = static_cast<uint32_t>(c.height());
    format.colour_type = PNG_COLOR_TYPE_RGB_ALPHA;
    const bool ok = png_writer::write(
        format,
        [&](uint32_t y) {
            for (int x = 0; x < c.width(); ++x) {
                const Rgba p = c.at(x, static_cast<int>(y));
                row[4 * x] = p.r, row[4 * x + 1] = p.g, row[4 * x + 2] = p.b, row[4 * x + 3] = p.a;
            }
            return row.data();
        },
        out);
    // Empty Bytes when encoding fails, which write_file then refuses.
    return ok ? out : Bytes();
}

} // namespace sample_art
