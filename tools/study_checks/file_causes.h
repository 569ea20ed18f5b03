// file_causes.h - problems of a whole text file, which the device meets on
// every line: a UTF-8 byte order mark, line ends other than CR LF, text in
// another encoding than UTF-8.
//
// Each is one cause with many effects (records lost, every value cut by a
// byte, U+FFFD in every text), so each is reported once per file, at the
// line where it starts, with what it costs folded in, and the rest of the
// file is still checked, so that one run shows every problem: a file with
// a byte order mark as the device reads it (the mark is text of its first
// line), a file with wrong line ends as the author wrote it (its lines
// mended to CR LF, repaired_copy), its lines' own CR LF errors left out.
// Text in another encoding replaces the per-text UTF-8 errors of that
// file.
#ifndef TOOLS_STUDY_CHECKS_FILE_CAUSES_H
#define TOOLS_STUDY_CHECKS_FILE_CAUSES_H

#include "tools/study_checks/byte_sources.h"
#include "tools/study_checks/report.h"

#include <cstdint>
#include <string>

namespace studycheck {

struct LayoutCause {
    bool found = false;
    LineNumber line = 1;
    std::string cause; // "the file ends its lines with LF alone; the device needs CR LF"
    std::string fix;   // what to do, when the cause does not say it
    bool utf16 = false;     // it is UTF-16 text: nothing else of it is checked
    bool mark = false;      // it begins with a UTF-8 byte order mark
    bool line_ends = false; // some line ends in LF alone or CR alone
};

struct EncodingCause {
    bool found = false;
    LineNumber line = 1;     // the first line with bytes that are not UTF-8
    std::uint64_t lines = 0; // lines with such bytes
    std::string cause;       // "the file is not UTF-8: its text looks like EUC-KR"
};

// Both causes, found in one pass over a file's bytes, given one at a time:
// a byte order mark or line ends other than CR LF (layout), bytes that are
// not UTF-8 on lines other than comments (encoding). What is kept does not
// grow with the file.
class CauseScan {
public:
    void take(int c);
    void finish(LayoutCause &layout, EncodingCause &encoding);

private:
    void take_layout(int c);
    void take_encoding(int c);
    void end_line();

    // UTF-16: its byte order mark, or NUL bytes at every other place
    // (ASCII text in UTF-16), counted at even and at odd places.
    int first_two_[2] = {-1, -1};
    std::uint64_t bytes_ = 0, nuls_at_[2] = {0, 0};
    // Layout.
    int head_[3] = {};
    int head_count_ = 0; // first bytes held until the mark is ruled in or out
    bool mark_ = false;
    bool pending_cr_ = false;
    std::uint64_t crlf_ = 0, lf_ = 0, cr_ = 0;
    LineNumber layout_line_ = 1, first_lf_ = 0, first_cr_ = 0;
    // Encoding: the line being read.
    LineNumber line_ = 1;
    std::uint64_t line_bytes_ = 0;
    bool comment_ = false, odd_ = false;
    int first_byte_ = -1;
    int need_ = 0;                 // continuation bytes still due
    int low_ = 0x80, high_ = 0xBF; // the range of the next one
    int held_ = -1;                // a high byte whose follower decides its kind
    std::uint64_t line_pairs_ = 0, line_singles_ = 0, line_others_ = 0;
    // Encoding: the file.
    std::uint64_t odd_lines_ = 0, pairs_ = 0, singles_ = 0, others_ = 0;
    LineNumber first_odd_ = 1;
};

template <typename Source>
void find_causes(Source &source, LayoutCause &layout, EncodingCause &encoding)
{
    CauseScan scan;
    for (int c; (c = source.get()) != kEnd;)
        scan.take(c);
    scan.finish(layout, encoding);
}

// Both causes of the file open on fd, read from its start.
void find_causes(int fd, LayoutCause &layout, EncodingCause &encoding);

// The error text of a layout cause, its effect given as the number of
// records (e.g. "word page", "word pages") the device loses by it.
std::string layout_error(const LayoutCause &cause, std::uint64_t lost, const char *one,
                         const char *more);

// A copy of the file open on fd in anonymous memory, its line ends mended
// to CR LF and a byte order mark left out (RepairedBytes): the file as its
// author wrote it, for the checks after a layout cause. A descriptor the
// caller closes, or -1.
int repaired_copy(int fd);

// The error text of an encoding cause.
std::string encoding_error(const EncodingCause &cause);

} // namespace studycheck

#endif // TOOLS_STUDY_CHECKS_FILE_CAUSES_H
