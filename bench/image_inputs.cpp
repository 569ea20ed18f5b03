// Generated pictures: an uncompressed 24-bit BMP, an 8-bit run-length BMP
// and two JPEG files (colour and gray), all from fixed seeds.
#include "bench/inputs.h"

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace bench {

namespace {

void put16(std::vector<uint8_t> &out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t> &out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// File header, info header and palette of a bottom-up BMP.
std::vector<uint8_t> bmp_head(int width, int height, int bpp, uint32_t compression,
                              const std::vector<uint8_t> &palette, uint32_t data_size)
{
    const uint32_t data_offset = 54 + static_cast<uint32_t>(palette.size());
    std::vector<uint8_t> head;
    head.push_back('B');
    head.push_back('M');
    put32(head, data_offset + data_size); // file size
    put32(head, 0);                       // reserved
    put32(head, data_offset);
    put32(head, 40); // info header size
    put32(head, static_cast<uint32_t>(width));
    put32(head, static_cast<uint32_t>(height));
    put16(head, 1); // planes
    put16(head, static_cast<uint32_t>(bpp));
    put32(head, compression);
    put32(head, data_size);
    put32(head, 2835); // 72 dpi
    put32(head, 2835);
    put32(head, static_cast<uint32_t>(palette.size() / 4));
    put32(head, 0);
    head.insert(head.end(), palette.begin(), palette.end());
    return head;
}

void write_file(const std::string &path, const std::vector<uint8_t> &head,
                const std::vector<uint8_t> &data)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(head.data(), 1, head.size(), file) != head.size() ||
        std::fwrite(data.data(), 1, data.size(), file) != data.size() || std::fclose(file) != 0)
        throw std::runtime_error("cannot write " + path);
}

std::string make_bmp24()
{
    const std::string path = scratch_dir() + "picture24.bmp";
    const size_t stride = kBmpSide * 3;
    std::vector<uint8_t> data(stride * kBmpSide);
    Random random(24);
    for (int y = 0; y < kBmpSide; ++y) {
        uint8_t *row = &data[y * stride];
        for (int x = 0; x < kBmpSide; ++x) {
            const uint32_t noise = static_cast<uint32_t>(random.next());
            row[3 * x] = static_cast<uint8_t>(x / 16 + (noise & 7));
            row[3 * x + 1] = static_cast<uint8_t>(y / 16 + (noise >> 8 & 7));
            row[3 * x + 2] = static_cast<uint8_t>((x + y) / 32 + (noise >> 16 & 7));
        }
    }
    write_file(path, bmp_head(kBmpSide, kBmpSide, 24, 0, {}, static_cast<uint32_t>(data.size())),
               data);
    return path;
}

// One row of an 8-bit picture such as a drawing or a screen shot: flat
// spans of a few to a few hundred pixels, now and then a short patch of
// texture whose pixels all differ.
void draw_row(Random &random, std::vector<uint8_t> &row)
{
    size_t x = 0;
    while (x < row.size()) {
        const bool texture = random.next() % 8 == 0;
        const size_t length = std::min<size_t>(
            row.size() - x, texture ? random.between(4, 40) : random.between(2, 120));
        if (texture) {
            for (size_t i = 0; i < length; ++i)
                row[x + i] = static_cast<uint8_t>(random.next());
        } else {
            std::fill_n(row.begin() + static_cast<long>(x), length,
                        static_cast<uint8_t>(random.next()));
        }
        x += length;
    }
}

// Run-length codes of one row: runs of 3 or more as encoded runs, the rest
// in absolute runs (3 to 255 literal pixels, padded to an even count) or as
// runs of 1 or 2 when fewer than 3 literals stand alone.
void encode_row(const std::vector<uint8_t> &row, std::vector<uint8_t> &out)
{
    const size_t width = row.size();
    auto run_at = [&](size_t i) {
        size_t n = 1;
        while (i + n < width && n < 255 && row[i + n] == row[i])
            ++n;
        return n;
    };
    size_t i = 0;
    while (i < width) {
        size_t run = run_at(i);
        if (run >= 3) {
            out.push_back(static_cast<uint8_t>(run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        size_t end = i;
        while (end < width && end - i < 255 && run_at(end) < 3)
            end += run_at(end);
        end = std::min(end, i + 255);
        const size_t literals = end - i;
        if (literals >= 3) {
            out.push_back(0);
            out.push_back(static_cast<uint8_t>(literals));
            out.insert(out.end(), row.begin() + static_cast<long>(i),
                       row.begin() + static_cast<long>(end));
            if (literals % 2 != 0)
                out.push_back(0);
        } else {
            for (size_t k = i; k < end; ++k) {
                out.push_back(1);
                out.push_back(row[k]);
            }
        }
        i = end;
    }
}

std::string make_rle8()
{
    const std::string path = scratch_dir() + "picture_rle8.bmp";
    std::vector<uint8_t> palette;
    Random random(8);
    for (int i = 0; i < 256; ++i)
        put32(palette, static_cast<uint32_t>(random.next()) & 0xFFFFFF);
    std::vector<uint8_t> codes, row(kBmpSide);
    for (int y = 0; y < kBmpSide; ++y) {
        draw_row(random, row);
        encode_row(row, codes);
        codes.push_back(0);
        codes.push_back(y + 1 < kBmpSide ? 0 : 1); // end of line; end of bitmap after the last
    }
    write_file(path,
               bmp_head(kBmpSide, kBmpSide, 8, 1, palette, static_cast<uint32_t>(codes.size())),
               codes);
    return path;
}

// A picture with smooth colour areas, edges and fine texture, so that the
// decoder and the colour quantiser see photograph-like work.
std::string make_jpeg(const char *name, bool colour)
{
    const std::string path = scratch_dir() + name;
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = kJpegWidth;
    cinfo.image_height = kJpegHeight;
    cinfo.input_components = colour ? 3 : 1;
    cinfo.in_color_space = colour ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    Random random(colour ? 3 : 1);
    std::vector<JSAMPLE> row(static_cast<size_t>(kJpegWidth) * cinfo.input_components);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < kJpegWidth; ++x) {
            const int noise = static_cast<int>(random.next() % 24);
            const int band = ((x / 512) + (y / 384)) % 2 == 0 ? 60 : 0; // edges
            const int r = (x * 200 / kJpegWidth) + band + noise / 2;
            const int g = (y * 200 / kJpegHeight) + noise / 2;
            const int b = ((x + y) % 256) / 2 + band / 2 + noise;
            if (colour) {
                row[3 * x] = static_cast<JSAMPLE>(std::min(r, 255));
                row[3 * x + 1] = static_cast<JSAMPLE>(std::min(g, 255));
                row[3 * x + 2] = static_cast<JSAMPLE>(std::min(b, 255));
            } else {
                row[x] = static_cast<JSAMPLE>(std::min((r + g + b) / 3, 255));
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    if (std::fclose(file) != 0)
        throw std::runtime_error("cannot write " + path);
    return path;
}

} // namespace

const std::string &bmp24_file()
{
    static const std::string path = make_bmp24();
    return path;
}

const std::string &rle8_file()
{
    static const std::string path = make_rle8();
    return path;
}

const std::string &jpeg_colour_file()
{
    static const std::string path = make_jpeg("photo_colour.jpg", true);
    return path;
}

const std::string &jpeg_gray_file()
{
    static const std::string path = make_jpeg("photo_gray.jpg", false);
    return path;
}

} // namespace bench
