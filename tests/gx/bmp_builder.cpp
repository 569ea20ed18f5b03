/*
 * Builds BMP files in memory for the tests: bmp_file writes the file-header and info-header fields
 * in little-endian order through put_le32 and put_le16, then appends the palette and pixel bytes
 * as given. palette_of and masks_of produce bytes meant for bmp_parts.palette, which always starts
 * at offset 54. No field is checked, so inconsistent header values reach the file unchanged.
 */
#include "tests/gx/bmp_builder.h"

namespace gxtest {

void put_le16(bytes &out, uint16_t v)
{
    // The low byte goes first and the casts drop the higher bits: 0x1234 is written as 0x34, 0x12.
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put_le32(bytes &out, uint32_t v)
{
    put_le16(out, static_cast<uint16_t>(v));
    put_le16(out, static_cast<uint16_t>(v >> 16));
}

bytes bmp_file(const bmp_parts &parts)
{
    // 54 is the 14-byte file header plus a 40-byte info header; the palette starts there even when
    // info_size says otherwise.
    const auto palette_end = static_cast<int32_t>(54 + parts.palette.size());
    const int32_t data_offset = parts.data_offset.value_or(palette_end);
    bytes out = {'B', 'M'};
    // The file size counts from palette_end, so a custom data_offset does not change it.
    put_le32(out, static_cast<uint32_t>(palette_end + parts.data.size())); // file size
    put_le32(out, 0);                                        // reserved
    put_le32(out, static_cast<uint32_t>(data_offset));
    put_le32(out, parts.info_size);
    put_le32(out, static_cast<uint32_t>(parts.width));
    put_le32(out, static_cast<uint32_t>(parts.height));
    put_le16(out, 1);                                        // planes
    put_le16(out, static_cast<uint16_t>(parts.bit_count));
    put_le32(out, parts.compression);
    put_le32(out, parts.data_size.value_or(static_cast<uint32_t>(parts.data.size())));
    put_le32(out, 2835);                                     // 72 dpi
    put_le32(out, 2835);
    put_le32(out, 0);                                        // colours used
    put_le32(out, 0);                                        // colours important
    out.insert(out.end(), parts.palette.begin(), parts.palette.end());
    out.insert(out.end(), parts.data.begin(), parts.data.end());
    return out;
}

bytes palette_of(const std::vector<rgb> &colours)
{
    bytes out;
    // Each colour takes four bytes in blue, green, red, zero order.
    for (const rgb &c : colours)
        out.insert(out.end(), {c.blue, c.green, c.red, 0});
    return out;
}

bytes masks_of(uint32_t red, uint32_t green, uint32_t blue)
{
    bytes out;
    put_le32(out, red);
    put_le32(out, green);
    put_le32(out, blue);
    return out;
}

} // namespace gxtest
