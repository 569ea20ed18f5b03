// Failure messages of gxtool. The texts are part of its stable output.
#include "tools/gxtool/error_report.h"

#include "gx/core/gx_core.h"
#include "tools/gxtool/commands.h"
#include "tools/image_loader/image_loader.h"

#include <cstdio>

namespace gxtool {

const char *error_text(int code)
{
    return images::error_text(code);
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
