// png_writer.cpp - libpng's writer, and chunks with their CRC.
#include "tools/image_writers/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <stdexcept>

namespace image_writers {

namespace {

void on_error(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Lays the samples of one row out as libpng takes them: one byte per
// sample up to 8 bits (png_set_packing packs them), two bytes big-endian
// for 16 bits.
Bytes encode_row(const PngPicture &p, uint32_t y)
{
    Bytes row;
    for (uint32_t x = 0; x < p.width; ++x)
        for (uint16_t sample : p.samples(x, y)) {
            if (p.bit_depth == 16)
                row.push_back(static_cast<uint8_t>(sample >> 8));
            row.push_back(static_cast<uint8_t>(sample));
        }
    return row;
}

png_color_16 trans_colour(const PngSamples &s)
{
    png_color_16 c{};
    if (s.size() == 1)
        c.gray = s[0];
    else
        c.red = s[0], c.green = s[1], c.blue = s[2];
    return c;
}

// No destructors in here: libpng may long-jump out of it.
bool encode(png_structp png, png_infop info, FILE *file, const PngPicture &p,
            std::vector<Bytes> &rows, std::vector<png_color> &palette, png_color_16 *trans)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, p.width, p.height, p.bit_depth, p.colour_type,
                 p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!p.palette_alpha.empty())
        png_set_tRNS(png, info, p.palette_alpha.data(), static_cast<int>(p.palette_alpha.size()),
                     nullptr);
    if (trans != nullptr)
        png_set_tRNS(png, info, nullptr, 0, trans);
    png_write_info(png, info);
    if (p.bit_depth < 8)
        png_set_packing(png);
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (Bytes &row : rows)
            png_write_row(png, row.data());
    png_write_end(png, info);
    return true;
}

} // namespace

void write_png(const std::string &path, const PngPicture &p)
{
    std::vector<Bytes> rows;
    for (uint32_t y = 0; y < p.height; ++y)
        rows.push_back(encode_row(p, y));
    std::vector<png_color> palette;
    for (const Rgb &c : p.palette)
        palette.push_back({c.red, c.green, c.blue});
    png_color_16 trans{};
    if (p.transparent)
        trans = trans_colour(*p.transparent);

    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool ok = encode(png, info, file, p, rows, palette, p.transparent ? &trans : nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    if (!ok)
        throw std::runtime_error("libpng could not write " + path);
}

Bytes png_signature()
{
    return {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
}

Bytes png_chunk(const char *type, const Bytes &data)
{
    Bytes chunk;
    const uint32_t length = static_cast<uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(static_cast<uint8_t>(length >> shift));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    const uint32_t crc =
        static_cast<uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4)));
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(static_cast<uint8_t>(crc >> shift));
    return chunk;
}

Bytes png_header_data(uint32_t width, uint32_t height, uint8_t bit_depth, uint8_t colour_type)
{
    Bytes data;
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            data.push_back(static_cast<uint8_t>(v >> shift));
    data.insert(data.end(), {bit_depth, colour_type, 0, 0, 0});
    return data;
}

Bytes png_declaring_size(uint32_t width, uint32_t height)
{
    Bytes file = png_signature();
    for (const Bytes &chunk :
         {png_chunk("IHDR", png_header_data(width, height, 8, PNG_COLOR_TYPE_RGB)),
          png_chunk("IDAT", {0x78, 0x9C, 0x03, 0x00}), png_chunk("IEND", {})})
        file.insert(file.end(), chunk.begin(), chunk.end());
    return file;
}

} // namespace image_writers
