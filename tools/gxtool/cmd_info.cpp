// gxtool info FILE...: the facts of each image, one "name: value" line each,
// one block per file, blocks separated by an empty line.
#include "tools/gxtool/commands.h"
#include "tools/gxtool/error_report.h"
#include "tools/gxtool/input_file.h"
#include "tools/image_loader/image_loader.h"
#include "tools/terminal_text/terminal_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace gxtool {

namespace {

const char *kind_name(int kind)
{
    switch (kind) {
    case GX_KIND_BITMAP: return "bitmap";
    case GX_KIND_JPEG: return "JPEG";
    default: return "unknown";
    }
}

const char *compression_name(uint32_t compression)
{
    switch (compression) {
    case GX_BI_RGB: return "none";
    case GX_BI_RLE8: return "RLE8";
    case GX_BI_BITFIELDS: return "bit fields";
    default: return "unknown";
    }
}

void print_facts(const char *name, const gx_dc *dc)
{
    const uint32_t compression = dc->file_header.compression;
    std::printf("file: %s\n", terminal_text::escaped(name).c_str());
    std::printf("width: %d\n", dc->width);
    std::printf("height: %d\n", dc->height);
    std::printf("bits_per_pixel: %d\n", dc->bpp);
    std::printf("kind: %d (%s)\n", dc->kind, kind_name(dc->kind));
    std::printf("compression: %u (%s)\n", static_cast<unsigned>(compression),
                compression_name(compression));
    if (compression == GX_BI_BITFIELDS && dc->palette != nullptr) {
        uint32_t masks[3]; // kept in the palette block: red, green, blue
        std::memcpy(masks, dc->palette, sizeof masks);
        std::printf("red_mask: 0x%08X\ngreen_mask: 0x%08X\nblue_mask: 0x%08X\n",
                    static_cast<unsigned>(masks[0]), static_cast<unsigned>(masks[1]),
                    static_cast<unsigned>(masks[2]));
    }
    std::printf("palette_size: %d\n", dc->palette_count);
}

} // namespace

int run_info(int count, char **operands)
{
    int status = kExitOk;
    bool first = true;
    for (int i = 0; i < count; ++i) {
        InputFile input;
        if (!input.open(operands[i])) {
            status = kExitFailure;
            continue;
        }
        errno = 0;
        gx_dc *dc = images::load_image(input.path());
        if (dc == nullptr) {
            status = report_library_error(input.name());
            continue;
        }
        if (!first)
            std::putchar('\n');
        first = false;
        print_facts(input.name(), dc);
        images::close_image(dc);
    }
    return status; // main checks that standard output took it all
}

} // namespace gxtool
