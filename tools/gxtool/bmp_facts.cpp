// The facts of a BMP file from its headers: the file header (14 bytes),
// then an information header whose first word is its own size. Only the
// bytes actually read are looked at: each field is taken only when the
// header is long enough to hold it and the file held the header.
#include "tools/gxtool/file_facts.h"

#include <cstddef>
#include <cstdint>

namespace gxtool {

namespace {

constexpr size_t kFileHeaderBytes = 14;
// Enough for the longest information header (124 bytes) or a 40-byte one
// followed by four masks.
constexpr size_t kReadBytes = kFileHeaderBytes + 124;

// The bytes read from the file start, with bounds-checked little-endian
// reads: a field past what was read is absent.
class Header {
public:
    explicit Header(FILE *file) : size_(std::fread(bytes_, 1, sizeof bytes_, file)) {}

    bool has(size_t offset, size_t length) const
    {
        return offset <= size_ && length <= size_ - offset;
    }
    uint32_t le32(size_t offset) const
    {
        return static_cast<uint32_t>(bytes_[offset]) |
               static_cast<uint32_t>(bytes_[offset + 1]) << 8 |
               static_cast<uint32_t>(bytes_[offset + 2]) << 16 |
               static_cast<uint32_t>(bytes_[offset + 3]) << 24;
    }
    uint16_t le16(size_t offset) const
    {
        return static_cast<uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
    }

private:
    uint8_t bytes_[kReadBytes];
    size_t size_;
};

const char *header_name(uint32_t size)
{
    switch (size) {
    case 12:
        return "core";
    case 40:
        return "info";
    case 52:
        return "V2";
    case 56:
        return "V3";
    case 64:
        return "OS/2";
    case 108:
        return "V4";
    case 124:
        return "V5";
    default:
        return "unknown";
    }
}

constexpr uint32_t kBitFields = 3;      // red, green, blue masks
constexpr uint32_t kAlphaBitFields = 6; // and an alpha mask

// The masks of a bit-field file: in the information header from byte 40 on
// (V2 and later), or right after a 40-byte one.
void print_bit_fields(const Header &h, uint32_t info_size, uint32_t compression)
{
    const size_t masks = kFileHeaderBytes + 40;
    const bool alpha = compression == kAlphaBitFields || info_size >= 56;
    if (!h.has(masks, alpha ? 16 : 12))
        return;
    std::printf("bmp_bit_fields: red 0x%08X green 0x%08X blue 0x%08X",
                static_cast<unsigned>(h.le32(masks)), static_cast<unsigned>(h.le32(masks + 4)),
                static_cast<unsigned>(h.le32(masks + 8)));
    if (alpha)
        std::printf(" alpha 0x%08X", static_cast<unsigned>(h.le32(masks + 12)));
    std::putchar('\n');
}

} // namespace

void print_bmp_facts(FILE *file)
{
    const Header h(file);
    const size_t info = kFileHeaderBytes;
    if (!h.has(info, 4))
        return;
    const uint32_t info_size = h.le32(info);
    std::printf("bmp_header: %u (%s)\n", static_cast<unsigned>(info_size), header_name(info_size));
    // The core header holds 16-bit sizes and no compression or colour count;
    // the library reads no such file.
    if (info_size == 12)
        return;
    if (info_size < 40 || !h.has(info, 40))
        return;
    const uint16_t bit_count = h.le16(info + 14);
    const uint32_t compression = h.le32(info + 16);
    const uint32_t colours_used = h.le32(info + 32);
    // In OS/2 headers 3 and 4 mean other compressions, not bit fields.
    if ((compression == kBitFields || compression == kAlphaBitFields) && info_size != 64)
        print_bit_fields(h, info_size, compression);
    uint64_t palette = colours_used;
    if (palette == 0 && bit_count >= 1 && bit_count <= 8)
        palette = 1u << bit_count;
    // No more than the file holds between its headers and its pixels.
    const uint64_t data_offset = h.le32(10);
    uint64_t table_start = kFileHeaderBytes + uint64_t{info_size};
    if (info_size == 40 && compression == kBitFields)
        table_start += 12;
    else if (info_size == 40 && compression == kAlphaBitFields)
        table_start += 16;
    const uint64_t room = data_offset > table_start ? (data_offset - table_start) / 4 : 0;
    std::printf("bmp_palette_size: %llu\n",
                static_cast<unsigned long long>(palette < room ? palette : room));
}

} // namespace gxtool
