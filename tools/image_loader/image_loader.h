// image_loader.h - opening a picture file with the device's reader for it.
//
// The reader is chosen by the file's first bytes, never by its name: JPEG
// for FF D8, BMP for anything else (the BMP reader then names what is wrong
// with a file that is neither). gxtool, the demo and studycheck load every
// picture through here, so all three accept exactly the same files.
#ifndef TOOLS_IMAGE_LOADER_IMAGE_LOADER_H
#define TOOLS_IMAGE_LOADER_IMAGE_LOADER_H

#include "gx/gx_dc.h"

namespace images {

enum class ImageKind { Bmp, Jpeg };

// The reader path's first bytes call for; Bmp when the file cannot be read
// (the BMP reader reports the open failure).
ImageKind image_kind(const char *path);

// "BMP" or "JPEG".
const char *reader_name(ImageKind kind);

// Opens path with the reader image_kind chooses. Returns null with
// gx_error_code set on failure.
gx_dc *load_image(const char *path);

// Releases a context from load_image through its own release operation,
// which every kind of context provides; null is ignored.
void close_image(gx_dc *dc);

// A short description of a gx_error_code value, e.g. "not a BMP file".
const char *error_text(int code);

} // namespace images

#endif // TOOLS_IMAGE_LOADER_IMAGE_LOADER_H
