// Internal to picture_examination: the steps of each format, run on a file
// open on fd once its first bytes are named and its reader has run.
#ifndef TOOLS_PICTURE_EXAMINATION_FORMAT_STEPS_H
#define TOOLS_PICTURE_EXAMINATION_FORMAT_STEPS_H

#include "tools/picture_examination/picture_examination.h"

#include <cstddef>
#include <string>

namespace picture_examination {

// The file's first bytes: enough for the longest BMP information header
// (124 bytes), or a 40-byte one followed by four masks.
struct Head {
    unsigned char bytes[14 + 124] = {};
    std::size_t size = 0;
};

// BMP: the header against the file's size; for a refusal, which rule of
// the reader the header breaks.
void examine_bmp(const Head &head, Examination &ex);

// JPEG: one libjpeg pass over the file: its header, and when whole is true
// the whole file with the reader's settings.
void examine_jpeg(int fd, bool whole, Examination &ex);

// PNG: what the reader's own libpng pass saw (gx/core/png_image_host.h).
void examine_png(Examination &ex);

// Why a reader of readers refuses a file whose first bytes say format,
// when it is not the reader's own format; "" when it is.
std::string format_cause(Format format, Readers readers);

// Reads up to size bytes at offset; returns how many it got.
std::size_t read_at(int fd, void *buffer, std::size_t size, std::uint64_t offset);

// "N row" or "N rows"; "N MiB" rounded up.
std::string rows_text(int n);
std::string mebibytes(std::uint64_t bytes);

} // namespace picture_examination

#endif // TOOLS_PICTURE_EXAMINATION_FORMAT_STEPS_H
