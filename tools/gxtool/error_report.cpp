// Failure messages of gxtool. The texts are part of its stable output.
#include "tools/gxtool/error_report.h"

#include "gx/core/gx_core.h"
#include "tools/gxtool/commands.h"
#include "tools/image_loader/image_loader.h"
#include "tools/terminal_text/terminal_text.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace gxtool {

namespace {

// What a gx_error_code says about the file it was about (the open
// failures are told with errno's reason instead).
const char *error_text(int code)
{
    return image_loader::error_text(code);
}

// Prints one message line, whatever it holds, as the terminal must show it.
void print_line(const std::string &line)
{
    terminal_text::print_line(stderr, "", terminal_text::escaped(line));
}

std::string formatted(const char *format, va_list args)
{
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    std::vector<char> text(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    return text.data();
}

} // namespace

int report_library_error(const char *file, const std::string &cause)
{
    const int reason = errno;
    const int code = gx_error_code;
    const std::string prefix = "error " + std::to_string(code) + ": ";
    if (code == GX_ERR_FILE_OPEN || code == GX_ERR_FONT_OPEN)
        print_line(prefix + "cannot open " + file + ": " +
                   (reason != 0 ? std::strerror(reason) : "unknown reason"));
    else
        print_line(prefix + file + ": " + error_text(code) + (cause.empty() ? "" : ": " + cause));
    return kExitFailure;
}

int report_tool_error(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = formatted(format, args);
    va_end(args);
    print_line("error: " + text);
    return kExitFailure;
}

} // namespace gxtool
