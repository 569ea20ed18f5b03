// A BMP file measured against its header: where its palette and pixel data
// should end, and how many rows the file really holds.
#include "tools/picture_facts/facts_readers.h"

#include "gx/dibfile/pixel_layout.h"
#include "gx/gx_dc.h"

#include <cstring>

namespace picture_facts {

namespace {

constexpr std::uint64_t kHeaderEnd = 2 + GX_BMP_HEADER_SIZE; // 'BM' and the header block

} // namespace

void examine_bmp(std::FILE *file, PictureFacts &facts)
{
    unsigned char start[kHeaderEnd];
    if (std::fread(start, 1, sizeof start, file) != sizeof start || start[0] != 'B' ||
        start[1] != 'M')
        return; // the reader refuses it and says why
    gx_bmp_header header;
    std::memcpy(&header, start + 2, sizeof header);
    if (header.data_offset < static_cast<int32_t>(kHeaderEnd))
        return;
    facts.data_offset = static_cast<std::uint64_t>(header.data_offset);
    facts.bits_per_pixel = header.bit_count;
    facts.top_down = header.bmp_height < 0;
    const std::int64_t height =
        facts.top_down ? -static_cast<std::int64_t>(header.bmp_height) : header.bmp_height;
    dibfile::PixelLayout layout{};
    if (!dibfile::compute_layout(header.bmp_width, height, header.bit_count, layout))
        return;
    facts.rows = static_cast<int>(height);
    if (header.compression == GX_BI_RLE8) {
        // Run-length data is as long as its header says; without a size
        // only its start can be checked.
        if (header.data_size != 0) {
            facts.needed_bytes = facts.data_offset + header.data_size;
            facts.ended_early = facts.file_bytes < facts.needed_bytes;
        } else {
            facts.ended_early = facts.file_bytes <= facts.data_offset;
        }
        return;
    }
    // The reader takes at most the image's own size (or the smaller size
    // the header gives) and fills the rest with zero bytes.
    std::uint64_t data = layout.buffer_bytes;
    if (header.data_size != 0 && header.data_size < data)
        data = header.data_size;
    facts.needed_bytes = facts.data_offset + data;
    if (facts.file_bytes >= facts.needed_bytes)
        return;
    facts.ended_early = true;
    const std::uint64_t held =
        facts.file_bytes > facts.data_offset ? facts.file_bytes - facts.data_offset : 0;
    const std::uint64_t whole_rows = held / static_cast<std::uint64_t>(layout.stride);
    facts.rows_missing = whole_rows >= static_cast<std::uint64_t>(height)
                             ? 0
                             : static_cast<int>(height - static_cast<std::int64_t>(whole_rows));
}

} // namespace picture_facts
