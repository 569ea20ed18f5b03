// Reading a tab-separated chapter index byte by byte as the reader does.
#include "tools/studycheck/tsv_lines.h"

#include <cstdio>
#include <memory>

namespace studycheck {

namespace {

struct CloseFile {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

// getc that counts the lines it has passed.
class Bytes {
public:
    explicit Bytes(std::FILE *file) : file_(file) {}
    int get()
    {
        const int c = std::getc(file_);
        if (c == '\n')
            ++line_;
        return c;
    }
    int line() const { return line_; }

private:
    std::FILE *file_;
    int line_ = 1;
};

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
    std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path, "rb"));
    if (!file)
        return false;
    Bytes in(file.get());
    for (;;) {
        TsvEntry entry{TsvEntry::Entry, in.line(), 0, {}, {}};
        int c = in.get();
        if (c == '\n') { // the end of the line before
            entry.index_text.push_back('\n');
            entry.line = in.line();
            c = in.get();
        }
        if (c == '/') {
            const int second = in.get();
            if (second == '/') {
                while (c != '\n' && c != EOF)
                    c = in.get();
                if (c == EOF)
                    break;
                continue;
            }
            entry.index_text.push_back('/');
            c = second;
        }
        while (c != '\t' && c != '\n' && c != EOF) {
            entry.index_text.push_back(static_cast<char>(c));
            c = in.get();
        }
        if (c != '\t') {
            if (!blank(entry.index_text)) {
                entry.kind = c == EOF ? TsvEntry::Unended : TsvEntry::NoTab;
                entry.end_line = entry.line;
                entries.push_back(entry);
            }
            if (c == EOF)
                break;
            continue;
        }
        entry.index_text.push_back('\t');
        for (c = 0; c != '\r';) {
            if ((c = in.get()) == EOF)
                break;
            entry.title.push_back(static_cast<char>(c));
        }
        entry.end_line = in.line();
        if (c == EOF) {
            entry.kind = TsvEntry::Unended;
            entries.push_back(entry);
            break;
        }
        entries.push_back(entry);
    }
    return !std::ferror(file.get());
}

} // namespace studycheck
