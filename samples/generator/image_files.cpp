/*
 * Writes a canvas as a BMP, JPEG or PNG file. Each BMP writer first builds all pixel bytes in
 * memory, either as bottom-up rows padded to 4 bytes or as 8-bit run-length codes. write_bmp then
 * derives the header's sizes and offsets from those bytes and writes "BM", the header, the palette
 * or masks and the data. JPEG goes through libjpeg's compressor writing to a stdio file, and PNG
 * through libpng's simplified write API. Files are held as File handles, so fclose runs on every
 * return path.
 */
#include "image_files.h"

#include "gx/gx_dc.h"

#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <map>
#include <memory>
#include <png.h>

namespace samples {
namespace {

using Bytes = std::vector<uint8_t>;
using File = std::unique_ptr<FILE, int (*)(FILE *)>;

// The handle is null when fopen fails, and the deleter is only called for a non-null handle.
File open_for_writing(const std::string &path)
{
    return File(std::fopen(path.c_str(), "wb"), std::fclose);
}

// Little-endian, as BMP stores its numbers: put16 of 0x1234 appends 0x34 then 0x12.
void put16(Bytes &out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(Bytes &out, uint32_t v)
{
    put16(out, static_cast<uint16_t>(v));
    put16(out, static_cast<uint16_t>(v >> 16));
}

// Bits per row rounded up to a multiple of 32, given in bytes. At width 5 and 24 bits: (120 + 31)
// / 32 * 4 = 16 bytes.
size_t stride_of(int width, int bits)
{
    return (static_cast<size_t>(width) * bits + 31) / 32 * 4;
}

// "BM", the header block, the palette (or masks) and the pixel data.
bool write_bmp(const Canvas &c, int bits, uint32_t compression, const Bytes &palette,
               const Bytes &data, const std::string &path)
{
    gx_bmp_header h;
    std::memset(&h, 0, sizeof h);
    // Pixels start after the 2-byte signature, the header block and the palette. For a 16-colour
    // palette that is 2 + sizeof h + 64.
    h.data_offset = static_cast<int32_t>(2 + sizeof h + palette.size());
    h.file_size = static_cast<uint32_t>(h.data_offset + data.size());
    h.info_size = 40;
    h.bmp_width = c.width();
    h.bmp_height = c.height();
    h.planes = 1;
    h.bit_count = static_cast<int16_t>(bits);
    h.compression = compression;
    h.data_size = static_cast<uint32_t>(data.size());
    h.x_pixels_per_meter = h.y_pixels_per_meter = 2835; // 72 dpi
    // Palette entries are 4 bytes each. The three 4-byte masks of a bit-field file are not palette
    // entries, so they count as 0 colours.
    h.colors_used = compression == GX_BI_BITFIELDS ? 0 : static_cast<uint32_t>(palette.size() / 4);

    auto put = [](FILE *f, const Bytes &bytes) {
        return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    };
    File f = open_for_writing(path);
    // The writes stop at the first one that fails, and a file written only in part is left on
    // disk.
    return f && std::fwrite("BM", 1, 2, f.get()) == 2 && std::fwrite(&h, sizeof h, 1, f.get()) == 1 &&
           put(f.get(), palette) && put(f.get(), data);
}

// Rows of the canvas bottom-up, each produced by `row` and padded to 4 bytes.
template <typename Row>
Bytes bottom_up_rows(const Canvas &c, int bits, Row row)
{
    Bytes data;
    // Starting from the canvas's last row makes it the first row in the file, as bottom-up BMP
    // rows require.
    for (int y = c.height() - 1; y >= 0; --y) {
        Bytes line = row(y);
        // Appends zero bytes up to the stride; packed indexed rows are padded the same way.
        line.resize(stride_of(c.width(), bits), 0);
        data.insert(data.end(), line.begin(), line.end());
    }
    return data;
}

// Run-length codes of one row of palette indexes: runs of three or more
// equal values as runs, other stretches of three or more as absolute runs,
// what is left as runs of one or two.
void encode_rle8_row(const Bytes &row, Bytes &out)
{
    size_t i = 0;
    // The run is capped at 255 because its length must fit one count byte.
    auto run_at = [&](size_t at) {
        size_t n = 1;
        while (at + n < row.size() && row[at + n] == row[at] && n < 255)
            ++n;
        return n;
    };
    while (i < row.size()) {
        // Example: row {5,5,5,7,8} gives the run (3,5). At 7 and at 8 no run of three starts, so
        // the stretch is 2 long and becomes (1,7)(1,8).
        size_t n = run_at(i);
        if (n >= 3) {
            out.insert(out.end(), {static_cast<uint8_t>(n), row[i]});
            i += n;
            continue;
        }
        size_t j = i;
        // The stretch grows until a run of three or more begins or it reaches 255 values.
        while (j < row.size() && j - i < 255 && run_at(j) < 3)
            ++j;
        const size_t literal = j - i;
        // Absolute mode needs at least 3 values, since a count of 0, 1 or 2 after a zero byte is
        // an escape code.
        if (literal >= 3) {
            out.insert(out.end(), {0, static_cast<uint8_t>(literal)});
            out.insert(out.end(), row.begin() + i, row.begin() + j);
            // Absolute data must end on a 2-byte boundary, so an odd stretch gets one pad byte.
            if (literal % 2 != 0)
                out.push_back(0);
        } else {
            for (size_t k = i; k < j; ++k)
                out.insert(out.end(), {1, row[k]});
        }
        i = j;
    }
}

} // namespace

bool write_bmp24(const Canvas &c, const std::string &path)
{
    Bytes data = bottom_up_rows(c, 24, [&](int y) {
        Bytes line;
        for (int x = 0; x < c.width(); ++x) {
            const Rgba p = c.at(x, y);
            // BMP stores each pixel as blue, green, red.
            line.insert(line.end(), {p.b, p.g, p.r});
        }
        return line;
    });
    return write_bmp(c, 24, GX_BI_RGB, {}, data, path);
}

bool write_bmp16_565(const Canvas &c, const std::string &path)
{
    Bytes masks;
    put32(masks, 0xF800);
    put32(masks, 0x07E0);
    put32(masks, 0x001F);
    Bytes data = bottom_up_rows(c, 16, [&](int y) {
        Bytes line;
        for (int x = 0; x < c.width(); ++x) {
            const Rgba p = c.at(x, y);
            // The top 5, 6 and 5 bits of red, green and blue go into bits 15 to 11, 10 to 5 and 4
            // to 0. (255,128,0) gives 31<<11 | 32<<5 = 0xFC00.
            put16(line, static_cast<uint16_t>((p.r >> 3) << 11 | (p.g >> 2) << 5 | (p.b >> 3)));
        }
        return line;
    });
    return write_bmp(c, 16, GX_BI_BITFIELDS, masks, data, path);
}

bool write_bmp_indexed(const Canvas &c, int bits, bool rle8, const std::string &path)
{
    // The palette: the canvas's colours in order of first appearance.
    std::map<uint32_t, uint8_t> index_of;
    Bytes palette;
    auto key = [](Rgba p) { return uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b; };
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const Rgba p = c.at(x, y);
            if (index_of.count(key(p)) == 0) {
                // Checked before the new colour is added: at 8 bits, 256 colours fit in indexes 0
                // to 255.
                if (index_of.size() == (1u << bits))
                    return false; // more colours than the depth holds
                index_of[key(p)] = static_cast<uint8_t>(index_of.size());
                // A BMP palette entry is blue, green, red and a reserved zero byte.
                palette.insert(palette.end(), {p.b, p.g, p.r, 0});
            }
        }
    auto indexes = [&](int y) {
        Bytes row;
        for (int x = 0; x < c.width(); ++x)
            row.push_back(index_of[key(c.at(x, y))]);
        return row;
    };

    if (rle8) {
        Bytes codes;
        for (int y = c.height() - 1; y >= 0; --y) {
            encode_rle8_row(indexes(y), codes);
            codes.insert(codes.end(), {0, 0}); // end of line
        }
        codes.insert(codes.end(), {0, 1}); // end of bitmap
        return write_bmp(c, 8, GX_BI_RLE8, palette, codes, path);
    }
    Bytes data = bottom_up_rows(c, bits, [&](int y) {
        Bytes row = indexes(y), packed((row.size() * bits + 7) / 8, 0);
        const int per_byte = 8 / bits;
        for (size_t x = 0; x < row.size(); ++x)
            packed[x / per_byte] |= static_cast<uint8_t>(row[x] << (8 - bits - bits * (x % per_byte)));
        return packed;
    });
    return write_bmp(c, bits, GX_BI_RGB, palette, data, path);
}

bool write_jpeg(const Canvas &c, bool gray, int quality, const std::string &path)
{
    File f = open_for_writing(path);
    if (!f)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr); // a failure ends the generator with libjpeg's message
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f.get());
    cinfo.image_width = static_cast<JDIMENSION>(c.width());
    cinfo.image_height = static_cast<JDIMENSION>(c.height());
    cinfo.input_components = gray ? 1 : 3;
    cinfo.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // TRUE limits the quantisation tables to baseline-compatible values.
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    Bytes row;
    for (int y = 0; y < c.height(); ++y) {
        row.clear();
        for (int x = 0; x < c.width(); ++x) {
            const Rgba p = c.at(x, y);
            if (gray)
                row.push_back(static_cast<uint8_t>((p.r * 299 + p.g * 587 + p.b * 114) / 1000));
            else
                row.insert(row.end(), {p.r, p.g, p.b});
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return std::ferror(f.get()) == 0;
}

bool write_png_rgba(const Canvas &c, const std::string &path)
{
    png_image image;
    // libpng's simplified API needs a zeroed structure with only version, size and format set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(c.width());
    image.height = static_cast<png_uint_32>(c.height());
    image.format = PNG_FORMAT_RGBA;
    Bytes pixels;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const Rgba p = c.at(x, y);
            pixels.insert(pixels.end(), {p.r, p.g, p.b, p.a});
        }
    // A row stride of 0 tells libpng that rows are packed at width * 4 bytes, matching the pixels
    // vector.
    const bool ok = png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

} // namespace samples
