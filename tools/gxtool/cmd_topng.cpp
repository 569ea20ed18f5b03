// gxtool topng FILE OUT.png: a BMP, JPEG or PNG image (recognised by its
// first bytes) as an 8-bit RGB PNG. The input is opened once and decoded
// once (examined_input.h). A file the reader cannot show whole (it ends
// early, or its decoder warns) is still written as the reader shows it,
// with a warning naming the file, and the status is 1. An output name
// whose extension names another format is a wrong command line.
#include "tools/gxtool/commands.h"
#include "tools/gxtool/error_report.h"
#include "tools/gxtool/examined_input.h"
#include "tools/gxtool/input_file.h"
#include "tools/gxtool/output_png.h"
#include "tools/image_loader/image_loader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace gxtool {

int run_topng(int, char **operands)
{
    const char *out = operands[1];
    if (const int status = check_png_output("topng", out))
        return status;
    InputFile input;
    if (!input.open(operands[0], GX_ERR_FILE_OPEN))
        return kExitFailure;
    gx_dc *dc = nullptr;
    const Examination ex = examine_picture(input, dc);
    if (dc == nullptr)
        return report_refusal(input.name(), ex);
    const bool damaged = report_picture_problems(input.name(), ex.problems);
    const int written = write_png_output(dc, out, input.identity());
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
               "\"warning: FILE: what is wrong\" on standard error, and the status is 1.\n"
               "An OUT whose extension names another format (.bmp, .jpg, .gif, ...) is\n"
               "refused as a wrong command line (status 2): gxtool writes PNG only.\n",
               out);
}

} // namespace gxtool
