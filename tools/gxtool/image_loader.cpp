// Choosing the reader for an image file by its first bytes.
#include "tools/gxtool/image_loader.h"

#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"

#include <cstdio>

namespace gxtool {

namespace {

bool has_jpeg_signature(const char *path)
{
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr)
        return false; // the reader reports the open failure
    const int first = std::fgetc(file);
    const int second = std::fgetc(file);
    std::fclose(file);
    return first == 0xFF && second == 0xD8;
}

// The JPEG reader's place. This build has no JPEG reader, so JPEG files are
// refused as an unsupported image format.
gx_dc *open_jpeg(const char *)
{
    gx_error_code = GX_ERR_COMPRESSION;
    return nullptr;
}

} // namespace

gx_dc *load_image(const char *path)
{
    return has_jpeg_signature(path) ? open_jpeg(path) : gx_bmp_open(path);
}

void close_image(gx_dc *dc)
{
    if (dc != nullptr)
        dc->release(dc);
}

} // namespace gxtool
