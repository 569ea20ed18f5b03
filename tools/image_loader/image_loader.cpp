// Choosing the reader for a picture file by its first bytes, and what the
// readers' error codes mean.
#include "tools/image_loader/image_loader.h"

#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "gx/photofile/photofile.h"

#include <cstdio>
#include <cstring>

namespace image_loader {

FileFormat file_format(const char *path)
{
    static const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr)
        return FileFormat::kUnreadable;
    unsigned char head[sizeof kPngSignature];
    const size_t got = std::fread(head, 1, sizeof head, file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return FileFormat::kUnreadable;
    if (got >= 2 && head[0] == 'B' && head[1] == 'M')
        return FileFormat::kBmp;
    if (got >= 2 && head[0] == 0xFF && head[1] == 0xD8)
        return FileFormat::kJpeg;
    if (got == sizeof head && std::memcmp(head, kPngSignature, sizeof head) == 0)
        return FileFormat::kPng;
    return FileFormat::kOther;
}

const char *format_name(FileFormat format)
{
    switch (format) {
    case FileFormat::kBmp:
        return "BMP";
    case FileFormat::kJpeg:
        return "JPEG";
    case FileFormat::kPng:
        return "PNG";
    default:
        return "unknown";
    }
}

ImageKind image_kind(const char *path, Readers readers)
{
    switch (file_format(path)) {
    case FileFormat::kJpeg:
        return ImageKind::kJpeg;
    case FileFormat::kPng:
        return readers == Readers::kDeviceAndPng ? ImageKind::kPng : ImageKind::kBmp;
    default:
        return ImageKind::kBmp;
    }
}

const char *reader_name(ImageKind kind)
{
    switch (kind) {
    case ImageKind::kJpeg:
        return "JPEG";
    case ImageKind::kPng:
        return "PNG";
    default:
        return "BMP";
    }
}

gx_dc *load_image(const char *path, Readers readers)
{
    switch (image_kind(path, readers)) {
    case ImageKind::kJpeg:
        return gx_jpg_open(path);
    case ImageKind::kPng:
        return gx_png_open(path);
    default:
        return gx_bmp_open(path);
    }
}

void close_image(gx_dc *dc)
{
    if (dc != nullptr)
        dc->release(dc);
}

const char *error_text(int code)
{
    switch (code) {
    case GX_ERR_FILE_OPEN:
        return "cannot open the file for reading";
    case GX_ERR_NOT_BMP:
        return "not a BMP file";
    case GX_ERR_COMPRESSION:
        return "unsupported compression or image format";
    case GX_ERR_PALETTE:
        return "bad palette or channel masks";
    case GX_ERR_DEPTH:
        return "unsupported bits per pixel";
    case GX_ERR_FONT_OPEN:
        return "cannot open the font file";
    case GX_ERR_NO_MEMORY:
        return "image too large or out of memory";
    case GX_ERR_JPEG:
        return "JPEG decoding failed";
    default:
        return "unknown error";
    }
}

} // namespace image_loader
