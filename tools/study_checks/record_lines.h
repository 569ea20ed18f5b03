// record_lines.h - a file of the record text format (word pages, the
// key=value chapter index) line by line as the device's reader classifies
// its lines, with what the reader does not keep: line numbers, the lengths
// of whole lines, and their line ends.
//
// The rules mirror the reader's (its numbers from content/record_text.h):
// a line is read into 127 bytes (the rest of
// a longer line up to its LF is skipped); "//" first is a comment; fewer
// than 3 bytes is a short line; the last two bytes are cut whatever they
// are; '#' first is a record mark; anything else is a value line. studycheck
// compares the records found here with the reader's own, so a drift between
// the two shows up as a problem instead of passing unseen.
//
// The lines are read one at a time from a byte source (byte_sources.h) and
// only what the checks need is kept of each: the reader's 127 bytes and an
// excerpt of the line as written, with its length counted in 64 bits. A
// file of any size is scanned in the memory of one line.
#ifndef TOOLS_STUDY_CHECKS_RECORD_LINES_H
#define TOOLS_STUDY_CHECKS_RECORD_LINES_H

#include "content/record_text.h"
#include "tools/study_checks/byte_sources.h"
#include "tools/study_checks/report.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace studycheck {

enum class LineKind { kComment, kShort, kMark, kValue };

// What is kept of a line as written: the reader's 127 bytes and more, so
// that a key and the start of a long value can still be named.
constexpr std::size_t kExcerptBytes = 200;

struct TextLine {
    LineNumber number = 0; // 1-based
    LineKind kind = LineKind::kValue;
    std::string written; // the line as written, without its line end, cut to kExcerptBytes
    std::uint64_t written_bytes = 0; // bytes of the line without its line end
    std::uint64_t length = 0;        // bytes of the whole line, line end included
    bool crlf = false;               // ends in CR LF
    std::string kept;                // a value line as the reader keeps it (after the cut)
};

// The lines of a byte source one at a time.
template <typename Source>
class LineReader {
public:
    explicit LineReader(Source &source) : source_(source) {}
    // The next line, or false after the last.
    bool next(TextLine &line);

private:
    Source &source_;
    LineNumber number_ = 0;
};

// A record: its mark and the value lines up to the next mark.
struct TextRecord {
    LineNumber mark_line = 0;
    bool closed = false;           // a record mark follows it
    std::vector<TextLine> values;  // the first of its value lines (as many as its rules keep)
    std::uint64_t value_count = 0; // all of them
    LineNumber last_line = 0;      // the last line before the next record mark or the end
};

// Classifies whole, a line with its line end as far as it was kept (at
// least the reader's 127 bytes), numbered number, `length` bytes long.
TextLine classify_line(LineNumber number, const std::string &head, std::uint64_t length, bool crlf,
                       bool lf);

template <typename Source>
bool LineReader<Source>::next(TextLine &line)
{
    // The head of the line: enough for the reader's view and the excerpt,
    // with its line end when that falls inside.
    constexpr std::size_t kHead = kExcerptBytes + 2;
    std::string head;
    std::uint64_t length = 0;
    int last = kEnd, before_last = kEnd;
    int c;
    while ((c = source_.get()) != kEnd) {
        if (head.size() < kHead)
            head.push_back(static_cast<char>(c));
        ++length;
        before_last = last;
        last = c;
        if (c == '\n')
            break;
    }
    if (length == 0)
        return false;
    line =
        classify_line(++number_, head, length, last == '\n' && before_last == '\r', last == '\n');
    return true;
}

} // namespace studycheck

#endif // TOOLS_STUDY_CHECKS_RECORD_LINES_H
