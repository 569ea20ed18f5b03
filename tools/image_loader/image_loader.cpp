// Choosing the reader for a picture file by its first bytes, and what the
// readers' error codes mean.
#include "tools/image_loader/image_loader.h"

#include "gx/dibfile/dibfile.h"
#include "gx/photofile/photofile.h"

#include <cstdio>

namespace images {

ImageKind image_kind(const char *path)
{
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr)
        return ImageKind::Bmp; // the reader reports the open failure
    const int first = std::fgetc(file);
    const int second = std::fgetc(file);
    std::fclose(file);
    return first == 0xFF && second == 0xD8 ? ImageKind::Jpeg : ImageKind::Bmp;
}

const char *reader_name(ImageKind kind)
{
    return kind == ImageKind::Jpeg ? "JPEG" : "BMP";
}

gx_dc *load_image(const char *path)
{
    return image_kind(path) == ImageKind::Jpeg ? gx_jpg_open(path) : gx_bmp_open(path);
}

void close_image(gx_dc *dc)
{
    if (dc != nullptr)
        dc->release(dc);
}

const char *error_text(int code)
{
    switch (code) {
    case GX_ERR_FILE_OPEN: return "cannot open the file for reading";
    case GX_ERR_NOT_BMP: return "not a BMP file";
    case GX_ERR_COMPRESSION: return "unsupported compression or image format";
    case GX_ERR_PALETTE: return "bad palette or channel masks";
    case GX_ERR_DEPTH: return "unsupported bits per pixel";
    case GX_ERR_FONT_OPEN: return "cannot open the font file";
    case GX_ERR_NO_MEMORY: return "image too large or out of memory";
    case GX_ERR_JPEG: return "JPEG decoding failed";
    default: return "unknown error";
    }
}

} // namespace images
