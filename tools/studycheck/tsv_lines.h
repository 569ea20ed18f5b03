// tsv_lines.h - the tab-separated chapter index entry by entry as the
// device's reader reads it (index text up to the TAB, title up to and
// including its CR, the LF left to the next entry), with the line numbers
// and whole texts that the reader does not keep.
#ifndef TOOLS_STUDYCHECK_TSV_LINES_H
#define TOOLS_STUDYCHECK_TSV_LINES_H

#include <cstddef>
#include <string>
#include <vector>

namespace studycheck {

struct TsvEntry {
    enum Kind {
        Entry,    // an index and a title ending in CR
        NoTab,    // a line that reached its LF without a TAB: dropped
        Unended,  // cut short by the end of the file: dropped
    } kind;
    int line;                // where the entry begins
    int end_line;            // where its CR lies (titles may run over lines)
    std::string index_text;  // as the reader holds it: LF, digits, TAB
    std::string title;       // the whole title, its CR included
};

// Reads the whole file. Returns false when it cannot be read. Blank lines
// (nothing but their line end) and comments give no entry.
bool read_tsv_file(const char *path, std::vector<TsvEntry> &entries);
// The same from the file's bytes.
void scan_tsv_text(const std::string &bytes, std::vector<TsvEntry> &entries);

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_TSV_LINES_H
