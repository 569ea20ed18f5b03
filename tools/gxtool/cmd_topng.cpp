// gxtool topng FILE OUT.png: a BMP, JPEG or PNG image (recognised by its
// first bytes) as an 8-bit RGB PNG. A file the reader cannot show whole (it
// ends early, or its decoder warns) is still written as the reader shows
// it, with a warning naming the file, and the status is 1.
#include "tools/gxtool/commands.h"
#include "tools/gxtool/error_report.h"
#include "tools/gxtool/input_file.h"
#include "tools/gxtool/output_png.h"
#include "tools/gxtool/picture_check.h"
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
    const image_loader::FileFormat format = image_loader::file_format(input.path());
    gx_dc *dc = nullptr;
    const PictureCheck check = load_and_check(input.path(), format, [&] {
        errno = 0;
        dc = image_loader::load_image(input.path(), image_loader::Readers::kDeviceAndPng);
        return dc != nullptr;
    });
    const bool damaged = report_picture_problems(input.name(), check.problems);
    if (dc == nullptr)
        return report_library_error(input.name());
    const int written = write_png_output(dc, operands[1], input.identity());
    image_loader::close_image(dc);
    return written != kExitOk || damaged ? kExitFailure : kExitOk;
}

void help_topng(FILE *out)
{
    std::fputs("Writes a BMP, JPEG or PNG image (recognised by its first bytes) as an\n"
               "8-bit RGB PNG of the colours the library reads, the top row first.\n"
               "Channels of fewer than 8 bits (16-bit BMP files, say) are widened to\n"
               "the full range, so 5-bit 0x1F is 255. A file that ends before its\n"
               "picture does, or that libjpeg or libpng warns about, is still written\n"
               "as the reader shows it (what is missing filled in), with a line\n"
               "\"warning: FILE: what is wrong\" on standard error, and the status is 1.\n",
               out);
}

} // namespace gxtool
