// A BMP file seen through the reader's own header block (gx_bmp_header)
// and size arithmetic (pixel_layout.h): its facts, whether the file holds
// the pixel data the header declares, and which of the reader's rules a
// refused file breaks.
#include "tools/picture_examination/format_steps.h"

#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "gx/dibfile/pixel_layout.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace picture_examination {

namespace {

constexpr std::uint64_t kHeaderEnd = 2 + GX_BMP_HEADER_SIZE; // "BM" and the header block: 54
constexpr std::uint32_t kAlphaBitFields = 6; // red, green, blue and alpha masks

// The first bytes with the reader's header block in them.
struct Header {
    const unsigned char *bytes;
    std::size_t size;
    gx_bmp_header header{}; // the reader's header block, when size >= 54

    bool has(std::size_t offset, std::size_t length) const
    {
        return offset <= size && length <= size - offset;
    }
    // A little-endian word, as the reader takes its header block.
    std::uint32_t word(std::size_t offset) const
    {
        std::uint32_t value;
        std::memcpy(&value, bytes + offset, sizeof value);
        return value;
    }
};

const char *header_name(std::uint32_t size)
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

const char *compression_name(std::uint32_t compression)
{
    switch (compression) {
    case 1:
        return "8-bit run-length";
    case 2:
        return "4-bit run-length";
    case 4:
        return "JPEG";
    case 5:
        return "PNG";
    case 6:
        return "bit fields with alpha";
    default:
        return "unknown";
    }
}

std::string hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08" PRIX32, value);
    return text;
}

// The masks of a bit-field file as the file has them: in the information
// header from byte 40 on (V2 and later), or right after a 40-byte one.
void add_bit_fields(const Header &h, std::uint32_t info_size, std::uint32_t compression,
                    Examination &ex)
{
    const std::size_t masks = 14 + 40;
    const bool alpha = compression == kAlphaBitFields || info_size >= 56;
    if (!h.has(masks, alpha ? 16 : 12))
        return;
    std::string value = "red " + hex(h.word(masks)) + " green " + hex(h.word(masks + 4)) +
                        " blue " + hex(h.word(masks + 8));
    if (alpha)
        value += " alpha " + hex(h.word(masks + 12));
    ex.facts.push_back({"bmp_bit_fields", value});
}

// The colour table the header declares (all the depth can index when it
// says 0), at most as many entries as fit between the headers (and the
// masks of a 40-byte bit-field header) and the pixels.
void add_palette_size(const gx_bmp_header &header, Examination &ex)
{
    std::uint64_t palette = header.colors_used;
    if (palette == 0 && header.bit_count >= 1 && header.bit_count <= 8)
        palette = 1u << header.bit_count;
    std::uint64_t table_start = 14 + std::uint64_t{header.info_size};
    if (header.info_size == 40 && header.compression == GX_BI_BITFIELDS)
        table_start += 12;
    else if (header.info_size == 40 && header.compression == kAlphaBitFields)
        table_start += 16;
    const std::uint64_t offset = header.data_offset > 0 ? static_cast<std::uint64_t>(header.data_offset) : 0;
    const std::uint64_t room = offset > table_start ? (offset - table_start) / 4 : 0;
    ex.facts.push_back({"bmp_palette_size", std::to_string(palette < room ? palette : room)});
}

std::string size_cause(std::int64_t width, std::int64_t height, int bits)
{
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width < 1 || height < 1 || width > GX_MAX_DIMENSION || height > GX_MAX_DIMENSION)
        return "its size " + size + " is outside the reader's 1 to " +
               std::to_string(GX_MAX_DIMENSION) + " pixels a side: make it smaller";
    const std::uint64_t bytes = static_cast<std::uint64_t>(dibfile::row_stride(width, bits)) *
                                static_cast<std::uint64_t>(height);
    if (bytes > GX_MAX_PIXEL_BYTES)
        return "its " + size + " pixels at " + std::to_string(bits) + " bits need " +
               mebibytes(bytes) + ", more than the reader's limit of " +
               mebibytes(GX_MAX_PIXEL_BYTES) + ": make it smaller";
    return "the memory ran out";
}

// Which of the reader's rules the header breaks, for the code it gave.
std::string refusal_cause(const Header &h, const Examination &ex)
{
    const gx_bmp_header &header = h.header;
    const std::uint32_t info_size = h.has(14, 4) ? h.word(14) : 0;
    if (info_size == 12)
        return "it has an OS/2 1.x header (12 bytes, 16-bit sizes), which the reader does not "
               "take: save it as a Windows BMP (40-byte header)";
    switch (ex.error_code) {
    case GX_ERR_NOT_BMP:
        if (h.size < kHeaderEnd)
            return "the file ends after " + std::to_string(h.size) + " bytes, inside its " +
                   std::to_string(kHeaderEnd) + "-byte header";
        break;
    case GX_ERR_COMPRESSION:
        if (header.compression == GX_BI_RLE8 && header.bit_count != 8)
            return "it is 8-bit run-length data with " + std::to_string(header.bit_count) +
                   " bits per pixel: save it uncompressed";
        if (header.compression == GX_BI_RLE8)
            return "its run-length rows are stored top-down, which the format does not allow: "
                   "save it bottom-up or uncompressed";
        return "its compression " + std::to_string(header.compression) + " (" +
               compression_name(header.compression) +
               ") is not one the reader takes (none, 8-bit run-length, bit fields): save it "
               "uncompressed";
    case GX_ERR_PALETTE: {
        if (header.data_offset < static_cast<std::int32_t>(kHeaderEnd))
            return "its pixel data is said to start at byte " +
                   std::to_string(header.data_offset) + ", inside its " +
                   std::to_string(kHeaderEnd) + "-byte header";
        // Where the reader takes the palette from.
        const std::int64_t start = dibfile::bmp_palette_offset(header);
        const std::int64_t count = (header.data_offset - start) / 4;
        if (count > GX_MAX_PALETTE_ENTRIES)
            return "its palette would hold " + std::to_string(count) + " entries, more than the " +
                   std::to_string(GX_MAX_PALETTE_ENTRIES) + " the reader takes";
        if (static_cast<std::uint64_t>(start + 4 * count) > ex.file_bytes)
            return "the file ends after " + std::to_string(ex.file_bytes) +
                   " bytes, inside its palette of " + std::to_string(count) + " entries";
        if (header.compression == GX_BI_BITFIELDS)
            return "it holds " + std::to_string(count) +
                   " channel masks, and a bit-field picture needs three (red, green, blue)";
        break;
    }
    case GX_ERR_DEPTH:
        return "it has " + std::to_string(header.bit_count) +
               " bits per pixel; the reader takes 1, 4, 8, 16, 24 and 32";
    case GX_ERR_NO_MEMORY: {
        const std::int64_t height = header.bmp_height < 0 ? -std::int64_t{header.bmp_height}
                                                          : std::int64_t{header.bmp_height};
        return size_cause(header.bmp_width, height, header.bit_count);
    }
    default:
        break;
    }
    return "";
}

// Whether the file holds the pixel data its header declares: the reader
// takes at most the image's own size (or the smaller size the header
// gives) and fills the rest with zero bytes.
void check_whole(const gx_bmp_header &header, Examination &ex)
{
    const std::uint64_t offset = static_cast<std::uint64_t>(header.data_offset);
    const bool top_down = header.bmp_height < 0;
    const std::int64_t height = top_down ? -std::int64_t{header.bmp_height} : header.bmp_height;
    dibfile::PixelLayout layout{};
    if (!dibfile::compute_layout(header.bmp_width, height, header.bit_count, layout))
        return;
    ex.rows = static_cast<int>(height);
    const std::string ends = "the file ends after " + std::to_string(ex.file_bytes) + " of the ";
    const bool indexed = header.bit_count <= 8;
    if (header.compression == GX_BI_RLE8) {
        // Run-length data is as long as its header says; without a size
        // only its start can be checked.
        if (header.data_size != 0) {
            ex.needed_bytes = offset + header.data_size;
            ex.ended_early = ex.file_bytes < ex.needed_bytes;
        } else {
            ex.ended_early = ex.file_bytes <= offset;
        }
    } else {
        std::uint64_t data = layout.buffer_bytes;
        if (header.data_size != 0 && header.data_size < data)
            data = header.data_size;
        ex.needed_bytes = offset + data;
        ex.ended_early = ex.file_bytes < ex.needed_bytes;
        if (ex.ended_early) {
            const std::uint64_t held = ex.file_bytes > offset ? ex.file_bytes - offset : 0;
            const std::uint64_t whole_rows = held / static_cast<std::uint64_t>(layout.stride);
            ex.rows_missing = whole_rows >= static_cast<std::uint64_t>(height)
                                  ? 0
                                  : static_cast<int>(height - static_cast<std::int64_t>(whole_rows));
        }
    }
    if (!ex.ended_early)
        return;
    if (ex.needed_bytes == 0) { // run-length data of unknown size, not even begun
        ex.problems.push_back("the file ends after " + std::to_string(ex.file_bytes) +
                              " bytes, before its pixel data at byte " + std::to_string(offset) +
                              ": the device shows the picture empty");
        return;
    }
    const std::string declared = std::to_string(ex.needed_bytes) + " bytes its header declares";
    const std::string fill = indexed ? "in the first colour of its palette" : "black";
    // The bottom-up rows of a BMP come first in the file, so a cut file
    // loses the top of the picture; a top-down one loses the bottom.
    if (ex.rows_missing > 0)
        ex.problems.push_back(ends + declared + ": the " + (top_down ? "bottom " : "top ") +
                              std::to_string(ex.rows_missing) + " of its " + rows_text(ex.rows) +
                              " are missing, and the device shows them " + fill);
    else
        ex.problems.push_back(ends + declared + ": " +
                              std::to_string(ex.needed_bytes - ex.file_bytes) +
                              " bytes of its pixel data are missing, and the device shows " +
                              (indexed ? "that part in the first colour of its palette"
                                       : "that part black"));
}

} // namespace

void examine_bmp(const Head &head, Examination &ex)
{
    Header h{head.bytes, head.size};
    if (h.has(2, GX_BMP_HEADER_SIZE))
        std::memcpy(&h.header, h.bytes + 2, sizeof h.header);
    if (h.has(14, 4)) {
        const std::uint32_t info_size = h.word(14);
        ex.facts.push_back({"bmp_header", std::to_string(info_size) + " (" + header_name(info_size) + ")"});
        if (info_size == 12 && h.has(18, 8)) { // 16-bit width and height
            ex.has_size = true;
            ex.width = h.bytes[18] | h.bytes[19] << 8;
            ex.height = h.bytes[20] | h.bytes[21] << 8;
        }
        // The core header holds no compression or colour count.
        if (info_size >= 40 && h.has(14, 40)) {
            const gx_bmp_header &header = h.header;
            ex.has_size = true;
            ex.width = header.bmp_width;
            ex.height = header.bmp_height < 0 ? -std::int64_t{header.bmp_height} : header.bmp_height;
            // In OS/2 headers 3 and 4 mean other compressions, not bit fields.
            if ((header.compression == GX_BI_BITFIELDS || header.compression == kAlphaBitFields) &&
                info_size != 64)
                add_bit_fields(h, info_size, header.compression, ex);
            add_palette_size(header, ex);
        }
    }
    if (ex.loaded)
        check_whole(h.header, ex);
    else if (ex.cause.empty())
        ex.cause = refusal_cause(h, ex);
}

} // namespace picture_examination
