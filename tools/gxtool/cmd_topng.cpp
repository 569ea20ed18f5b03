// gxtool topng FILE OUT.png: an image as an 8-bit RGB PNG.
#include "tools/gxtool/commands.h"
#include "tools/gxtool/context_png.h"
#include "tools/gxtool/error_report.h"
#include "tools/image_loader/image_loader.h"

namespace gxtool {

int run_topng(int, char **operands)
{
    gx_dc *dc = images::load_image(operands[0]);
    if (dc == nullptr)
        return report_library_error();
    const int written = context_write_png(dc, operands[1]);
    images::close_image(dc);
    return written == 0 ? kExitOk : report_tool_error("cannot write", operands[1]);
}

} // namespace gxtool
