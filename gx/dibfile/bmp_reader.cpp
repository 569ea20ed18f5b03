// gx_bmp_open: BMP files into bitmap contexts.
//
// The reader takes the file as header block, palette and pixel data, and
// settles every size before it allocates: the image's layout must pass the
// limits of dibfile.h, and a palette or compressed stream is never larger
// than what the file holds, so a small file cannot ask for a large
// allocation. Uncompressed pixel data is read with one fread straight into
// the final buffer, in the file's own layout; run-length data is read whole
// and decoded from memory. Each step returns 0 or the code to fail with;
// gx_bmp_open turns a code into set_error_code, which also closes the file.
#include "gx/dibfile/depth_table.h"
#include "gx/dibfile/dibfile.h"
#include "gx/dibfile/dibfile_internal.h"
#include "gx/dibfile/pixel_layout.h"
#include "gx/dibfile/regular_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace dibfile;

namespace {

// Bytes the file holds from offset on; the most a size may be when the file
// is no regular file and its length is unknown.
uint64_t bytes_from(FILE *file, uint64_t offset)
{
    struct stat st;
    if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode))
        return UINT64_MAX;
    const auto size = static_cast<uint64_t>(st.st_size);
    return size > offset ? size - offset : 0;
}

int read_header(FILE *file, gx_dc *dc)
{
    // EOF's low 8 bits are 0xFF, so an empty or one-byte file fails here too.
    const int b = std::fgetc(file);
    const int m = std::fgetc(file);
    if ((b & 0xFF) != 'B' || (m & 0xFF) != 'M')
        return GX_ERR_NOT_BMP;
    if (std::fread(&dc->file_header, GX_BMP_HEADER_SIZE, 1, file) != 1)
        return GX_ERR_NOT_BMP;
    return GX_OK;
}

// What the reader can load: none, bit fields, or 8-bit run-length stored
// bottom-up (the format has no top-down run-length images).
int check_format(const gx_bmp_header &header)
{
    switch (header.compression) {
    case GX_BI_RGB:
    case GX_BI_BITFIELDS:
        break;
    case GX_BI_RLE8:
        if (header.bit_count != 8 || header.bmp_height < 0)
            return GX_ERR_COMPRESSION;
        break;
    default:
        return GX_ERR_COMPRESSION;
    }
    if (find_depth_format(header.bit_count) == nullptr)
        return GX_ERR_DEPTH;
    return GX_OK;
}

// Moves from the end of the header block to offset by reading, so that a
// stream that cannot seek is read the same way; false when the file ends
// first.
bool skip_to(FILE *file, int32_t offset)
{
    for (int32_t at = kBmpPaletteOffset; at < offset; ++at) {
        if (std::fgetc(file) == EOF)
            return false;
    }
    return true;
}

// Everything between the palette's start and the data offset is the
// palette (or the channel masks), in whole 4-byte entries.
int read_palette(FILE *file, gx_dc *dc)
{
    const int32_t offset = bmp_palette_offset(dc->file_header);
    const int32_t count = (dc->file_header.data_offset - offset) / 4;
    if (count == 0)
        return GX_OK;
    if (count > GX_MAX_PALETTE_ENTRIES ||
        4 * static_cast<uint64_t>(count) > bytes_from(file, static_cast<uint64_t>(offset)) ||
        !skip_to(file, offset))
        return GX_ERR_PALETTE;
    dc->palette = static_cast<uint8_t *>(std::calloc(static_cast<size_t>(count), 4));
    if (dc->palette == nullptr)
        return GX_ERR_NO_MEMORY;
    dc->palette_count = count;
    if (std::fread(dc->palette, 4, static_cast<size_t>(count), file) != static_cast<size_t>(count))
        return GX_ERR_PALETTE;
    return GX_OK;
}

// Turns rows stored top row first into the bottom-up layout.
void flip_rows(uint8_t *pixels, size_t stride, size_t height)
{
    for (size_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels + top * stride, pixels + (top + 1) * stride,
                         pixels + bottom * stride);
}

// Uncompressed and bit-field data: at most the image's own size is read;
// what the file does not provide is zeroed. Only that rest is cleared: the
// read fills the buffer, and clearing it all first would add a pass over
// the whole image whenever the allocator hands back used memory.
int read_plain_pixels(FILE *file, gx_dc *dc, const PixelLayout &layout, bool top_down)
{
    gx_bmp_header &header = dc->file_header;
    dc->pixels = static_cast<uint8_t *>(std::malloc(layout.buffer_bytes));
    if (dc->pixels == nullptr)
        return GX_ERR_NO_MEMORY;
    // A short read is no failure.
    const size_t got =
        std::fread(dc->pixels, 1, std::min(header.data_size, layout.buffer_bytes), file);
    std::memset(dc->pixels + got, 0, layout.buffer_bytes - got);
    header.data_size = layout.buffer_bytes;
    if (top_down)
        flip_rows(dc->pixels, static_cast<size_t>(dc->stride), static_cast<size_t>(dc->height));
    return GX_OK;
}

// 8-bit run-length data: the compressed bytes the file holds (at most
// data_size of them) are kept in rle_data and decoded into a zeroed buffer.
int read_rle8_pixels(FILE *file, gx_dc *dc, const PixelLayout &layout)
{
    gx_bmp_header &header = dc->file_header;
    const uint64_t wanted = std::min<uint64_t>(
        {header.data_size, bytes_from(file, static_cast<uint64_t>(header.data_offset)),
         GX_MAX_PIXEL_BYTES});
    dc->rle_data = static_cast<uint8_t *>(std::malloc(std::max<size_t>(wanted, 1)));
    dc->pixels = static_cast<uint8_t *>(std::calloc(layout.buffer_bytes, 1));
    if (dc->rle_data == nullptr || dc->pixels == nullptr)
        return GX_ERR_NO_MEMORY;
    const size_t kept = std::fread(dc->rle_data, 1, wanted, file);
    header.data_size = static_cast<uint32_t>(kept);
    rle8_decode(dc->rle_data, kept, dc->pixels, dc->width, dc->height, dc->stride);
    return GX_OK;
}

int load_bmp(FILE *file, gx_dc *dc)
{
    int code = read_header(file, dc);
    if (code != GX_OK)
        return code;
    gx_bmp_header &header = dc->file_header;
    // The palette follows the header in the file and is taken first, so a
    // short palette is reported before anything about the pixels; a data
    // offset inside the header would make its size negative.
    if (header.data_offset < kBmpPaletteOffset)
        return GX_ERR_PALETTE;
    code = read_palette(file, dc);
    if (code == GX_OK)
        code = check_format(header);
    if (code != GX_OK)
        return code;

    const bool top_down = header.bmp_height < 0;
    const int64_t height = top_down ? -static_cast<int64_t>(header.bmp_height) : header.bmp_height;
    PixelLayout layout{};
    if (!compute_layout(header.bmp_width, height, header.bit_count, layout))
        return GX_ERR_NO_MEMORY;
    dc->width = header.bmp_width;
    dc->height = static_cast<int32_t>(height);
    dc->stride = layout.stride;
    header.bmp_height = dc->height; // the context is bottom-up whatever the file was
    if (header.data_size == 0)
        header.data_size = layout.buffer_bytes;

    // A failed seek is no failure of its own: the reads after it come up
    // short, and short data reads as zero.
    (void)std::fseek(file, header.data_offset, SEEK_SET);
    return header.compression == GX_BI_RLE8 ? read_rle8_pixels(file, dc, layout)
                                            : read_plain_pixels(file, dc, layout, top_down);
}

} // namespace

extern "C" gx_dc *gx_bmp_open(const char *path)
{
    auto *dc = static_cast<gx_dc *>(std::calloc(1, sizeof(gx_dc)));
    if (dc == nullptr) {
        set_error_code(nullptr, nullptr, GX_ERR_NO_MEMORY);
        return nullptr;
    }
    // Only read, but opened for reading and writing first (regular_file.h);
    // a name that holds no regular file fails here, without waiting.
    FILE *file = open_regular_file_read_write_first(path);
    if (file == nullptr) {
        set_error_code(dc, nullptr, GX_ERR_FILE_OPEN);
        return nullptr;
    }
    const int code = load_bmp(file, dc);
    if (code != GX_OK) {
        set_error_code(dc, file, code);
        return nullptr;
    }
    std::fclose(file);
    return setup_bitmap(dc);
}
