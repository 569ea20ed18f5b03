// Reading a tab-separated chapter index byte by byte as the reader does.
#include "tools/studycheck/tsv_lines.h"

#include "tools/studycheck/record_lines.h"

namespace studycheck {

namespace {

constexpr int kEnd = -1;

// The bytes one by one, counting the lines passed; kEnd after the last.
class Bytes {
public:
    explicit Bytes(const std::string &text) : text_(text) {}
    // Bytes come back as 0..255, so none equals kEnd. The line count goes up after an LF, so
    // line() is the line of the next byte.
    int get()
    {
        if (at_ == text_.size())
            return kEnd;
        const int c = static_cast<unsigned char>(text_[at_++]);
        if (c == '\n')
            ++line_;
        return c;
    }
    int line() const { return line_; }

private:
    const std::string &text_;
    std::size_t at_ = 0;
    int line_ = 1;
};

// A text of nothing but CR and LF bytes counts as blank.
bool blank(const std::string &index_text)
{
    for (char c : index_text)
        if (c != '\n' && c != '\r')
            return false;
    return true;
}

} // namespace

bool read_tsv_file(const char *path, std::vector<TsvEntry> &entries)
{
    std::string bytes;
    if (!read_whole_file(path, bytes))
        return false;
    scan_tsv_text(bytes, entries);
    return true;
}

void scan_tsv_text(const std::string &bytes, std::vector<TsvEntry> &entries)
{
    Bytes in(bytes);
    for (;;) {
        TsvEntry entry{TsvEntry::Entry, in.line(), 0, {}, {}};
        int c = in.get();
        // The title read stops at CR, so the LF that ends the previous line arrives here. It is
        // kept in the index text, as the reader keeps it, and the entry begins on the next line.
        if (c == '\n') { // the end of the line before
            entry.index_text.push_back('\n');
            entry.line = in.line();
            c = in.get();
        }
        // "//" starts a comment, which is skipped up to and including its LF. A single '/' stays
        // part of the index text.
        if (c == '/') {
            const int second = in.get();
            if (second == '/') {
                while (c != '\n' && c != kEnd)
                    c = in.get();
                if (c == kEnd)
                    break;
                continue;
            }
            entry.index_text.push_back('/');
            c = second;
        }
        while (c != '\t' && c != '\n' && c != kEnd) {
            entry.index_text.push_back(static_cast<char>(c));
            c = in.get();
        }
        // The line ended without a TAB. A blank one (only CR or LF) gives no entry; any other is
        // recorded as NoTab, or as Unended at the end of the file.
        if (c != '\t') {
            if (!blank(entry.index_text)) {
                entry.kind = c == kEnd ? TsvEntry::Unended : TsvEntry::NoTab;
                entry.end_line = entry.line;
                entries.push_back(entry);
            }
            if (c == kEnd)
                break;
            continue;
        }
        entry.index_text.push_back('\t');
        // The title runs up to and including the CR, taking any TAB or LF on the way, so it can
        // span lines. end_line is the line where that CR lies.
        for (c = 0; c != '\r';) {
            if ((c = in.get()) == kEnd)
                break;
            entry.title.push_back(static_cast<char>(c));
        }
        entry.end_line = in.line();
        if (c == kEnd) {
            entry.kind = TsvEntry::Unended;
            entries.push_back(entry);
            break;
        }
        entries.push_back(entry);
    }
}

} // namespace studycheck
