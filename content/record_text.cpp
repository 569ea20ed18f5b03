// The line rules of the record text format.
#include "content/record_text.h"

#include <stdio.h> // getc_unlocked

namespace quizdeck {

// The file belongs to this reader alone for the whole read, so the bytes are
// taken with getc_unlocked: an inline step through the stdio buffer instead
// of a library call per byte.
std::size_t RecordTextFile::read_line()
{
    const std::size_t limit = sizeof buffer_ - 1;
    std::size_t length = 0;
    int c = 0;
    while (length < limit && (c = getc_unlocked(file_)) != EOF) {
        buffer_[length++] = static_cast<char>(c);
        if (c == '\n')
            return length;
    }
    if (length == limit) {
        // A longer line: skip its rest so that it never counts as a line.
        while ((c = getc_unlocked(file_)) != EOF && c != '\n') {
        }
    }
    return length;
}

bool RecordTextFile::next(RecordLine &line)
{
    for (std::size_t length; (length = read_line()) != 0;) {
        if (length >= 2 && buffer_[0] == '/' && buffer_[1] == '/')
            continue;
        if (length < kShortLine)
            continue;
        length -= kLineEnd;
        if (buffer_[0] == '#') {
            line = {RecordLine::kRecordMark, std::string_view()};
            return true;
        }
        line = {RecordLine::kValue, std::string_view(buffer_, length)};
        return true;
    }
    return false;
}

} // namespace quizdeck
