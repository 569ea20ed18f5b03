// png_writer.h - the one PNG writer of the host side: a picture described by
// its header and colour chunks, its rows handed over one at a time, encoded
// by libpng into an open stream or into memory. Every host tool that writes
// a PNG (contexts, preview pages, the tests' fixtures, the template's
// pictures) writes it here; what differs between them is said in a Format:
// the colour type and depth, and how hard and how to compress, which is
// the caller's to choose because it knows what its pictures are (a page of
// few colours compresses best as a palette, unfiltered, with zlib's
// run-length strategy).
#ifndef TOOLS_PNG_WRITER_PNG_WRITER_H
#define TOOLS_PNG_WRITER_PNG_WRITER_H

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace png_writer {

constexpr int kLibraryChoice = -1;

struct Format {
    uint32_t width = 0;
    uint32_t height = 0;
    int colour_type = PNG_COLOR_TYPE_RGB;
    // Samples below 8 bits are handed one a byte and packed here; 16-bit
    // samples two bytes, most significant first.
    int bit_depth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;          // PLTE, for palette pictures
    std::vector<uint8_t> palette_alpha;      // tRNS of a palette picture
    std::optional<png_color_16> transparent; // tRNS colour of a gray or RGB picture
    // PNG_FILTER_* flags, a zlib strategy (Z_RLE, ...) and level (0..9);
    // kLibraryChoice leaves libpng's own.
    int filters = kLibraryChoice;
    int strategy = kLibraryChoice;
    int level = kLibraryChoice;
};

// Row y's bytes, valid until the next call. An interlaced picture's rows are
// asked for once per pass, top to bottom each time.
using RowSource = std::function<const uint8_t *(uint32_t y)>;

// Writes the PNG into an open stream, which stays open. False when libpng
// or the stream failed (errno as the stream left it, EIO else).
bool write(const Format &format, const RowSource &rows, FILE *stream);
// Appends the PNG's bytes to out. False when it cannot be encoded (memory).
bool write(const Format &format, const RowSource &rows, std::string &out);
bool write(const Format &format, const RowSource &rows, std::vector<uint8_t> &out);

} // namespace png_writer

#endif // TOOLS_PNG_WRITER_PNG_WRITER_H
