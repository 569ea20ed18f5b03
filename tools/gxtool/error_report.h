// error_report.h - how gxtool reports failures on standard error.
//
// Every failure is one line on standard error, and the command exits with 1:
//   error N: TEXT   the library failed; N is its gx_error_code and TEXT
//                   names the file and says why, e.g.
//                   "error 6: cannot open a.bmp: Permission denied", or
//                   "error 14: c.jpg: JPEG decoding failed: CAUSE" where
//                   the examination found the cause (after the code's own
//                   short text, which stays as it always was);
//   error: TEXT     gxtool itself failed (its output cannot be written, the
//                   text has no glyph, ...); TEXT names the file and why.
// The texts are part of the tool's stable output. Every byte of a message
// that a terminal would act on (a control character, ESC, a malformed UTF-8
// sequence in a file name) is shown escaped, as \x1b, \r, ...
// (tools/terminal_text/terminal_text.h).
#ifndef TOOLS_GXTOOL_ERROR_REPORT_H
#define TOOLS_GXTOOL_ERROR_REPORT_H

#include <string>

namespace gxtool {

// Prints "error N: TEXT" for the library's current gx_error_code, naming
// file (the image, font or output the failed call was about), and returns
// kExitFailure, so a command can end with `return report_...();`. Call it
// right after the failing call: an open failure's reason is read from errno.
// A cause (why, and what to do) follows the code's text after ": ".
int report_library_error(const char *file, const std::string &cause = "");

// Prints "error: " and the formatted text, returns kExitFailure.
int report_tool_error(const char *format, ...) __attribute__((format(printf, 1, 2)));

} // namespace gxtool

#endif // TOOLS_GXTOOL_ERROR_REPORT_H
