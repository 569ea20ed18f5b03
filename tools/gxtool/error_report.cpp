// Failure messages of gxtool. The texts are part of its stable output.
#include "tools/gxtool/error_report.h"

#include "gx/core/gx_core.h"
#include "tools/gxtool/commands.h"

#include <cstdio>

namespace gxtool {

const char *error_text(int code)
{
    switch (code) {
    case GX_ERR_FILE_OPEN: return "cannot open the file for reading and writing";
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

int report_library_error()
{
    std::fprintf(stderr, "error %d: %s\n", gx_error_code, error_text(gx_error_code));
    return kExitFailure;
}

int report_tool_error(const char *what, const char *path)
{
    std::fprintf(stderr, "error: %s %s\n", what, path);
    return kExitFailure;
}

} // namespace gxtool
