// font_data.h - reads a font file into memory for the glyph cache (C++ only,
// internal to gxcore_host).
#ifndef GX_CORE_FONT_DATA_H
#define GX_CORE_FONT_DATA_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// Reads the whole file from its start into `bytes`, inflating it when it is
// gzip-compressed. Fails (false) on a read error, a damaged gzip stream, or
// more than `limit` bytes of font (limit below 4 GiB, as zlib counts in
// 32 bits).
bool read_font_data(FILE *file, std::vector<uint8_t> &bytes, size_t limit);

#endif // GX_CORE_FONT_DATA_H
