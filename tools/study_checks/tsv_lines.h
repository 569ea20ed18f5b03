// tsv_lines.h - the tab-separated chapter index entry by entry as the
// device's reader reads it (index text up to the TAB, title up to and
// including its CR, the LF left to the next entry), with the line numbers
// and the lengths of the texts that the reader does not keep. Of each text
// only the reader's part and an excerpt are kept, so a file of any size is
// scanned in the memory of one entry.
#ifndef TOOLS_STUDY_CHECKS_TSV_LINES_H
#define TOOLS_STUDY_CHECKS_TSV_LINES_H

#include "content/study_keys.h"
#include "tools/study_checks/byte_sources.h"
#include "tools/study_checks/report.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace studycheck {

struct TsvEntry {
    enum Kind {
        kEntry,   // an index and a title ending in CR
        kNoTab,   // a line that reached its LF without a TAB: dropped
        kUnended, // cut short by the end of the file: dropped
    } kind = kEntry;
    LineNumber line = 0;           // where the entry begins
    LineNumber end_line = 0;       // where its CR lies (titles may run over lines)
    std::string index_text;        // as the reader holds it (LF, digits, TAB), cut
    std::uint64_t index_bytes = 0; // its whole length
    std::string title;             // the title, its CR included, cut
    std::uint64_t title_bytes = 0; // its whole length
};

// What is kept of an index text and of a title: more than the reader
// takes, so that what it cuts can be shown.
constexpr std::size_t kTsvKeptBytes = quizdeck::kTsvTitleBytes + 64;

// Reads the entries of source one at a time, handing each to take. Blank
// lines (nothing but their line end) and comments give no entry.
template <typename Source, typename Take>
void scan_tsv(Source &source, Take take);

namespace tsv_detail {

// The bytes one by one, counting the lines passed; kEnd after the last.
template <typename Source>
class CountedBytes {
public:
    explicit CountedBytes(Source &source) : source_(source) {}
    int get()
    {
        const int c = source_.get();
        if (c == '\n')
            ++line_;
        return c;
    }
    LineNumber line() const { return line_; }

private:
    Source &source_;
    LineNumber line_ = 1;
};

inline void keep(std::string &text, std::uint64_t &bytes, int c)
{
    if (text.size() < kTsvKeptBytes)
        text.push_back(static_cast<char>(c));
    ++bytes;
}

inline bool blank(const TsvEntry &entry)
{
    if (entry.index_bytes > entry.index_text.size())
        return false;
    for (char c : entry.index_text)
        if (c != '\n' && c != '\r')
            return false;
    return true;
}

} // namespace tsv_detail

template <typename Source, typename Take>
void scan_tsv(Source &source, Take take)
{
    tsv_detail::CountedBytes<Source> in(source);
    using tsv_detail::keep;
    for (;;) {
        TsvEntry entry;
        entry.line = in.line();
        int c = in.get();
        if (c == '\n') { // the end of the line before
            keep(entry.index_text, entry.index_bytes, '\n');
            entry.line = in.line();
            c = in.get();
        }
        if (c == '/') {
            const int second = in.get();
            if (second == '/') {
                while (c != '\n' && c != kEnd)
                    c = in.get();
                if (c == kEnd)
                    break;
                continue;
            }
            keep(entry.index_text, entry.index_bytes, '/');
            c = second;
        }
        while (c != '\t' && c != '\n' && c != kEnd) {
            keep(entry.index_text, entry.index_bytes, c);
            c = in.get();
        }
        if (c != '\t') {
            if (!tsv_detail::blank(entry)) {
                entry.kind = c == kEnd ? TsvEntry::kUnended : TsvEntry::kNoTab;
                entry.end_line = entry.line;
                take(entry);
            }
            if (c == kEnd)
                break;
            continue;
        }
        keep(entry.index_text, entry.index_bytes, '\t');
        for (c = 0; c != '\r';) {
            if ((c = in.get()) == kEnd)
                break;
            keep(entry.title, entry.title_bytes, c);
        }
        entry.end_line = in.line();
        if (c == kEnd) {
            entry.kind = TsvEntry::kUnended;
            take(entry);
            break;
        }
        take(entry);
    }
}

} // namespace studycheck

#endif // TOOLS_STUDY_CHECKS_TSV_LINES_H
