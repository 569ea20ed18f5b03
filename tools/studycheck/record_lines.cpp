// Classifying the lines of a record text file as the reader does.
#include "tools/studycheck/record_lines.h"

#include <memory>

namespace studycheck {

namespace {

struct CloseFile {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

TextLine classify(int number, const std::string &whole)
{
    TextLine line{number, LineKind::Value, whole, whole.size(), false, {}};
    if (whole.size() >= 2 && whole.compare(whole.size() - 2, 2, "\r\n") == 0) {
        line.crlf = true;
        line.written.resize(whole.size() - 2);
    } else if (!whole.empty() && whole.back() == '\n') {
        line.written.pop_back();
    }
    const std::string view = whole.substr(0, kReaderLineBytes);
    if (view.size() >= 2 && view[0] == '/' && view[1] == '/')
        line.kind = LineKind::Comment;
    else if (view.size() < 3)
        line.kind = LineKind::Short;
    else if (view[0] == '#')
        line.kind = LineKind::Mark;
    else
        line.kept = view.substr(0, view.size() - 2);
    return line;
}

} // namespace

bool read_record_file(const char *path, RecordFile &file)
{
    std::unique_ptr<std::FILE, CloseFile> in(std::fopen(path, "rb"));
    if (!in)
        return false;
    std::string whole;
    int number = 0;
    for (int c = 0; c != EOF;) {
        c = std::getc(in.get());
        if (c != EOF)
            whole.push_back(static_cast<char>(c));
        if ((c == '\n' || c == EOF) && !whole.empty()) {
            file.lines.push_back(classify(++number, whole));
            whole.clear();
        }
    }
    if (std::ferror(in.get()))
        return false;
    for (const TextLine &line : file.lines) {
        if (line.kind == LineKind::Mark) {
            if (!file.records.empty())
                file.records.back().closed = true;
            file.records.push_back(TextRecord{line.number, false, {}, 0});
        } else if (line.kind == LineKind::Value) {
            if (file.records.empty())
                file.stray.push_back(&line);
            else
                file.records.back().values.push_back(&line);
        }
        if (!file.records.empty() && line.kind != LineKind::Mark)
            file.records.back().last_line = line.number;
    }
    for (TextRecord &record : file.records)
        if (record.last_line == 0)
            record.last_line = record.mark_line;
    return true;
}

} // namespace studycheck
