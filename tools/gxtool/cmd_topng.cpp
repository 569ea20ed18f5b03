// gxtool topng FILE OUT.png: a BMP, JPEG or PNG image (recognised by its
// first bytes) as an 8-bit RGB PNG.
#include "tools/gxtool/commands.h"
#include "tools/context_png/context_png.h"
#include "tools/gxtool/error_report.h"
#include "tools/gxtool/input_file.h"
#include "tools/image_loader/image_loader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace gxtool {

int run_topng(int, char **operands)
{
    InputFile input;
    if (!input.open(operands[0]))
        return kExitFailure;
    errno = 0;
    gx_dc *dc = images::load_image(input.path(), images::Readers::DeviceAndPng);
    if (dc == nullptr)
        return report_library_error(input.name());
    const int written = context_write_png(dc, operands[1]);
    const int reason = errno;
    images::close_image(dc);
    if (written != 0)
        return report_write_error(operands[1], reason);
    return kExitOk;
}

void help_topng(FILE *out)
{
    std::fputs("Writes a BMP, JPEG or PNG image (recognised by its first bytes) as an\n"
               "8-bit RGB PNG of the colours the library reads, the top row first.\n"
               "Channels of fewer than 8 bits (16-bit BMP files, say) are widened to\n"
               "the full range, so 5-bit 0x1F is 255.\n",
               out);
}

} // namespace gxtool
