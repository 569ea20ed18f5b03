// gxtool info FILE: the facts of an image, one "name: value" line each.
#include "tools/gxtool/commands.h"
#include "tools/gxtool/error_report.h"
#include "tools/image_loader/image_loader.h"

#include <cstdio>

namespace gxtool {

int run_info(int, char **operands)
{
    gx_dc *dc = images::load_image(operands[0]);
    if (dc == nullptr)
        return report_library_error();
    std::printf("width: %d\n", dc->width);
    std::printf("height: %d\n", dc->height);
    std::printf("bits_per_pixel: %d\n", dc->bpp);
    std::printf("kind: %d\n", dc->kind);
    std::printf("compression: %u\n", static_cast<unsigned>(dc->file_header.compression));
    std::printf("palette_size: %d\n", dc->palette_count);
    images::close_image(dc);
    return kExitOk;
}

} // namespace gxtool
