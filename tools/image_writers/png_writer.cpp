// png_writer.cpp - fixtures through the host's PNG writer, and chunks with
// their CRC for files no PNG writer would make.
#include "tools/image_writers/png_writer.h"

#include "tools/png_writer/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <stdexcept>

namespace image_writers {

namespace {

// Lays the samples of one row out as the writer takes them: one byte per
// sample up to 8 bits, two bytes big-endian for 16 bits.
Bytes encode_row(const PngPicture &p, uint32_t y)
{
    // Each sample takes one byte, or two for a depth of 16, so a row of an 8-bit RGB picture 4
    // pixels wide comes to 12 bytes and a 16-bit one to 24.
    Bytes row;
    for (uint32_t x = 0; x < p.width; ++x)
        for (uint16_t sample : p.samples(x, y)) {
            // At depth 16 the high byte goes first; a sample of 0x1234 gives 0x12 then 0x34. Below
            // 16, only the low byte is kept.
            if (p.bit_depth == 16)
                row.push_back(static_cast<uint8_t>(sample >> 8));
            row.push_back(static_cast<uint8_t>(sample));
        }
    return row;
}

png_color_16 trans_colour(const PngSamples &s)
{
    png_color_16 c{};
    // One sample means a gray image; otherwise the first three samples are red, green and blue.
    if (s.size() == 1)
        c.gray = s[0];
    else
        c.red = s[0], c.green = s[1], c.blue = s[2];
    return c;
}

} // namespace

void write_png(const std::string &path, const PngPicture &p)
{
    // Every row is encoded before the file is opened, and the callback hands out pointers into
    // rows, which lives until write returns.
    std::vector<Bytes> rows;
    for (uint32_t y = 0; y < p.height; ++y)
        rows.push_back(encode_row(p, y));
    png_writer::Format format;
    format.width = p.width;
    format.height = p.height;
    format.colour_type = p.colour_type;
    format.bit_depth = p.bit_depth;
    format.interlaced = p.interlaced;
    for (const Rgb &c : p.palette)
        format.palette.push_back({c.red, c.green, c.blue});
    format.palette_alpha = p.palette_alpha;
    if (p.transparent)
        format.transparent = trans_colour(*p.transparent);

    FILE *file = std::fopen(path.c_str(), "wb");
    // A path that cannot be opened throws before libpng is involved.
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path);
    const bool ok = png_writer::write(
        format, [&](uint32_t y) { return rows[y].data(); }, file);
    // The file is closed whether or not libpng succeeded, so a failed write still leaves no open
    // handle.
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
    // The length is big-endian and counts only the data, not the type or the CRC.
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(static_cast<uint8_t>(length >> shift));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    // The CRC covers the type and the data but skips the 4 length bytes; an empty IEND chunk is 12
    // bytes in all, with its CRC taken over the 4 type bytes.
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
    // The three zeros are the compression, filter and interlace methods, which brings the data to
    // 4 + 4 + 5 = 13 bytes.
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
