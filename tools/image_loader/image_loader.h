// image_loader.h - what a picture file is by its first bytes, and opening it
// with the reader for it.
//
// The reader is chosen by a file's first bytes, never by its name. The
// device reads BMP and JPEG: JPEG for FF D8, BMP for anything else (the BMP
// reader then refuses a file that is neither). The demo and studycheck load
// pictures that way, as the device would; gxtool, which works on people's
// own files, also reads PNG (the graphics core's gx_png_open) when its
// signature is there.
//
// Format is the one list of picture kinds of the host layer: what the first
// bytes say (sniff), and the three of them that have a reader.
#ifndef TOOLS_IMAGE_LOADER_IMAGE_LOADER_H
#define TOOLS_IMAGE_LOADER_IMAGE_LOADER_H

#include "gx/gx_dc.h"

#include <cstddef>

namespace image_loader {

enum class Format {
    kEmpty, // no bytes at all
    kBmp,   // "BM"
    kJpeg,  // FF D8
    kPng,   // the 8-byte PNG signature
    // Formats no reader takes, named so that a refusal can say what the
    // file is.
    kGif,
    kTiff,
    kWebp,
    kIco,
    kHeif, // HEIF and AVIF (an ISO media file of those brands)
    kJpegXl,
    kJpeg2000,
    kPsd,
    kPdf,
    kText,  // printable text, not a picture at all
    kOther, // none of these
};

// How many first bytes sniff looks at (fewer are fine: a short file).
constexpr std::size_t kSniffBytes = 16;

// What the first size bytes of a file say it is.
Format sniff(const unsigned char *head, std::size_t size);

// "BMP", "JPEG", "PNG", "GIF", "TIFF", "WebP", ...; "empty", "text" and
// "unknown" for the last ones.
const char *format_name(Format format);

// The format a file name's extension names, whatever its case (".bmp",
// ".JPG", ".tiff", ...); kOther for a name without one or with another.
Format format_named_by(const char *name);

// The readers a loader may choose from.
enum class Readers {
    kDevice,       // BMP and JPEG, as on the device
    kDeviceAndPng, // those and PNG
};

// The reader a file of format gets among readers: kJpeg, kPng, or kBmp for
// everything else (the BMP reader names what is wrong with it).
Format reader_for(Format format, Readers readers);

// "BMP", "JPEG" or "PNG", for a value of reader_for.
const char *reader_name(Format reader);

// Opens path with reader (a value of reader_for). Returns null with
// gx_error_code set on failure.
gx_dc *load_with(Format reader, const char *path);

// Opens path with the reader its first bytes call for among readers (a
// file that cannot be read goes to the BMP reader, which says why).
gx_dc *load_image(const char *path, Readers readers = Readers::kDevice);

// Releases a context from the loaders through its own release operation,
// which every kind of context provides; null is ignored.
void close_image(gx_dc *dc);

// A short description of a gx_error_code value, e.g. "not a BMP file".
const char *error_text(int code);

// The name of a JPEG colour space (a libjpeg J_COLOR_SPACE value): "gray",
// "YCbCr", "RGB", "CMYK" or "YCCK"; unnamed for any other.
const char *jpeg_space_name(int space, const char *unnamed);

} // namespace image_loader

#endif // TOOLS_IMAGE_LOADER_IMAGE_LOADER_H
