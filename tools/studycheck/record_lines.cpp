// Classifying the lines of a record text file as the reader does.
#include "tools/studycheck/record_lines.h"

#include "content/record_text.h"

#include <memory>

namespace studycheck {

namespace {

struct CloseFile {
    // The deleter closes the file on every return of read_whole_file.
    void operator()(std::FILE *f) const { std::fclose(f); }
};

TextLine classify(int number, const std::string &whole)
{
    TextLine line{number, LineKind::Value, whole, whole.size(), false, {}};
    // CR LF is found on the whole line, so a line with its LF but no CR counts as not CR LF, even
    // when it was too long for the reader.
    if (whole.size() >= 2 && whole.compare(whole.size() - 2, 2, "\r\n") == 0) {
        line.crlf = true;
        line.written.resize(whole.size() - 2);
    } else if (!whole.empty() && whole.back() == '\n') {
        line.written.pop_back();
    }
    // The kind is decided from the bytes the reader would hold, line end included; the checks run
    // in the reader's order, so "//" wins over a short line and a short "#" is never a mark.
    const std::string view = whole.substr(0, quizdeck::kLineBytes);
    if (view.size() >= 2 && view[0] == '/' && view[1] == '/')
        line.kind = LineKind::Comment;
    else if (view.size() < quizdeck::kShortLine)
        line.kind = LineKind::Short;
    else if (view[0] == '#')
        line.kind = LineKind::Mark;
    else
        line.kept = view.substr(0, view.size() - quizdeck::kLineEnd);
    return line;
}

} // namespace

// Bytes are appended to what bytes already holds; false when the file cannot be opened or a read
// fails.
bool read_whole_file(const char *path, std::string &bytes)
{
    std::unique_ptr<std::FILE, CloseFile> in(std::fopen(path, "rb"));
    if (!in)
        return false;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;)
        bytes.append(buffer, n);
    return !std::ferror(in.get());
}

bool read_record_file(const char *path, RecordFile &file)
{
    std::string bytes;
    if (!read_whole_file(path, bytes))
        return false;
    scan_record_text(bytes, file);
    return true;
}

void scan_record_text(const std::string &bytes, RecordFile &file)
{
    int number = 0;
    // Lines are split after each LF; a last line without LF still counts as a line.
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t lf = bytes.find('\n', start);
        const std::size_t end = lf == std::string::npos ? bytes.size() : lf + 1;
        file.lines.push_back(classify(++number, bytes.substr(start, end - start)));
        start = end;
    }
    // Pointers into file.lines are taken only once every line has been pushed, so no reallocation
    // moves them during the scan.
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
        // Every non-mark line, comments and short lines included, extends the current record's
        // last line.
        if (!file.records.empty() && line.kind != LineKind::Mark)
            file.records.back().last_line = line.number;
    }
    // A mark followed directly by the next mark or the end takes its own line as its last.
    for (TextRecord &record : file.records)
        if (record.last_line == 0)
            record.last_line = record.mark_line;
}

} // namespace studycheck
