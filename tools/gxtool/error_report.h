// error_report.h - how gxtool reports failures on standard error.
#ifndef TOOLS_GXTOOL_ERROR_REPORT_H
#define TOOLS_GXTOOL_ERROR_REPORT_H

namespace gxtool {

// A short description of a gx_error_code value.
const char *error_text(int code);

// Prints "error N: TEXT" for the library's current gx_error_code and
// returns kExitFailure, so a command can end with `return report_...();`.
int report_library_error();

// Prints "error: WHAT PATH" for a failure of the tool itself (for example
// its output file) and returns kExitFailure.
int report_tool_error(const char *what, const char *path);

} // namespace gxtool

#endif // TOOLS_GXTOOL_ERROR_REPORT_H
