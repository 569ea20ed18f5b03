// Failure messages of gxtool. The texts are part of its stable output.
#include "tools/gxtool/error_report.h"

#include "gx/core/gx_core.h"
#include "tools/gxtool/commands.h"
#include "tools/image_loader/image_loader.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace gxtool {

namespace {

// What a gx_error_code says about the file it was about (the open
// failures are told with errno's reason instead).
const char *error_text(int code) { return images::error_text(code); }

} // namespace

int report_library_error(const char *file)
{
    const int reason = errno;
    const int code = gx_error_code;
    if (code == GX_ERR_FILE_OPEN || code == GX_ERR_FONT_OPEN)
        std::fprintf(stderr, "error %d: cannot open %s: %s\n", code, file,
                     reason != 0 ? std::strerror(reason) : "unknown reason");
    else
        std::fprintf(stderr, "error %d: %s: %s\n", code, file, error_text(code));
    return kExitFailure;
}

int report_tool_error(const char *format, ...)
{
    std::fputs("error: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    return kExitFailure;
}

} // namespace gxtool
