// Choosing the reader for an image file by its first bytes.
#include "tools/gxtool/image_loader.h"

#include "gx/dibfile/dibfile.h"
#include "gx/photofile/photofile.h"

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

} // namespace

gx_dc *load_image(const char *path)
{
    return has_jpeg_signature(path) ? gx_jpg_open(path) : gx_bmp_open(path);
}

void close_image(gx_dc *dc)
{
    if (dc != nullptr)
        dc->release(dc);
}

} // namespace gxtool
