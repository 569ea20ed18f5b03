// image_loader.h - opening a picture file with the reader for it.
//
// The reader is chosen by the file's first bytes, never by its name. The
// device reads BMP and JPEG: JPEG for FF D8, BMP for anything else (the BMP
// reader then names what is wrong with a file that is neither). The demo
// and studycheck load pictures that way, as the device would; gxtool, which
// works on people's own files, also reads PNG (the graphics core's
// gx_png_open) when its signature is there.
#ifndef TOOLS_IMAGE_LOADER_IMAGE_LOADER_H
#define TOOLS_IMAGE_LOADER_IMAGE_LOADER_H

#include "gx/gx_dc.h"

namespace image_loader {

// What a file's first bytes say it is: "BM", FF D8, the PNG signature,
// something else, or nothing, when the file cannot be opened or read.
enum class FileFormat { kUnreadable, kBmp, kJpeg, kPng, kOther };
FileFormat file_format(const char *path);

// "BMP", "JPEG", "PNG"; "unknown" for the others.
const char *format_name(FileFormat format);

// The readers a loader may choose from.
enum class Readers {
    kDevice,       // BMP and JPEG, as on the device
    kDeviceAndPng, // those and PNG
};

enum class ImageKind { kBmp, kJpeg, kPng };

// The reader path's first bytes call for among readers; kBmp when the file
// cannot be read (the BMP reader reports the open failure) or is none of
// the others.
ImageKind image_kind(const char *path, Readers readers = Readers::kDevice);

// "BMP", "JPEG" or "PNG".
const char *reader_name(ImageKind kind);

// Opens path with the reader image_kind chooses. Returns null with
// gx_error_code set on failure.
gx_dc *load_image(const char *path, Readers readers = Readers::kDevice);

// Releases a context from load_image through its own release operation,
// which every kind of context provides; null is ignored.
void close_image(gx_dc *dc);

// A short description of a gx_error_code value, e.g. "not a BMP file".
const char *error_text(int code);

} // namespace image_loader

#endif // TOOLS_IMAGE_LOADER_IMAGE_LOADER_H
