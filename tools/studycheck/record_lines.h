// record_lines.h - a file of the record text format (word pages, the
// key=value chapter index) line by line as the device's reader classifies
// its lines, with what the reader does not keep: line numbers, whole lines
// however long, and their line ends.
//
// The rules mirror the reader's (its numbers from content/record_text.h):
// a line is read into 127 bytes (the rest of
// a longer line up to its LF is skipped); "//" first is a comment; fewer
// than 3 bytes is a short line; the last two bytes are cut whatever they
// are; '#' first is a record mark; anything else is a value line. studycheck
// compares the records found here with the reader's own, so a drift between
// the two shows up as a problem instead of passing unseen.
#ifndef TOOLS_STUDYCHECK_RECORD_LINES_H
#define TOOLS_STUDYCHECK_RECORD_LINES_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace studycheck {

enum class LineKind { Comment, Short, Mark, Value };

struct TextLine {
    int number;          // 1-based
    LineKind kind;
    std::string written; // the line as written, without its line end
    std::size_t length;  // bytes of the whole line, line end included
    bool crlf;           // ends in CR LF
    std::string kept;    // a value line as the reader keeps it (after the cut)
};

// A record: its mark and the value lines up to the next mark.
struct TextRecord {
    int mark_line;
    bool closed = false; // a record mark follows it
    std::vector<const TextLine *> values;
    int last_line = 0; // the last line before the next record mark or the end
};

struct RecordFile {
    std::vector<TextLine> lines;
    std::vector<const TextLine *> stray; // value lines before the first mark
    std::vector<TextRecord> records;
};

// Reads the whole file. Returns false when it cannot be read.
bool read_record_file(const char *path, RecordFile &file);
// The same from the file's bytes.
void scan_record_text(const std::string &bytes, RecordFile &file);

// The whole of a file, or false when it cannot be read.
bool read_whole_file(const char *path, std::string &bytes);

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_RECORD_LINES_H
