// file_causes.h - problems of a whole text file, which the device meets on
// every line: a UTF-8 byte order mark, line ends other than CR LF, text in
// another encoding than UTF-8.
//
// Each is one cause with many effects (records lost, every value cut by a
// byte, U+FFFD in every text), so each is reported once per file, at the
// line where it starts, with what it costs folded in. A file whose byte
// order mark or line ends are wrong gets that one error and no line-level
// checks, which would only repeat it; text in another encoding replaces
// the per-text UTF-8 errors of that file.
#ifndef TOOLS_STUDYCHECK_FILE_CAUSES_H
#define TOOLS_STUDYCHECK_FILE_CAUSES_H

#include <string>

namespace studycheck {

struct LayoutCause {
    bool found = false;
    int line = 1;
    std::string cause;    // "the file ends its lines with LF alone; the device needs CR LF"
    std::string fix;      // what to do, when the cause does not say it
    std::string repaired; // the bytes as meant: no byte order mark, CR LF line ends
};

// A byte order mark or line ends other than CR LF.
LayoutCause layout_cause(const std::string &bytes);

struct EncodingCause {
    bool found = false;
    int line = 1;      // the first line with bytes that are not UTF-8
    int lines = 0;     // lines with such bytes
    std::string cause; // "the file is not UTF-8: its text looks like EUC-KR"
};

// Bytes that are not UTF-8 on lines other than comments.
EncodingCause encoding_cause(const std::string &bytes);

// The error text of a layout cause, its effect given as the number of
// records (e.g. "word page", "word pages") the device loses by it.
std::string layout_error(const LayoutCause &cause, int lost, const char *one, const char *more);

// The error text of an encoding cause.
std::string encoding_error(const EncodingCause &cause);

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_FILE_CAUSES_H
