// Classifying the lines of a record text file as the reader does.
#include "tools/study_checks/record_lines.h"

#include "content/study_keys.h"

#include <algorithm>

namespace studycheck {

TextLine classify_line(LineNumber number, const std::string &head, std::uint64_t length, bool crlf,
                       bool lf)
{
    TextLine line;
    line.number = number;
    line.length = length;
    line.crlf = crlf;
    // A CR LF end takes off two bytes, a lone LF one, and a last line without an end none, so
    // "ab\r\n" of length 4 leaves 2.
    line.written_bytes = length - (crlf ? 2 : lf ? 1 : 0);
    line.written = head.substr(
        0, static_cast<std::size_t>(std::min<std::uint64_t>(line.written_bytes, kExcerptBytes)));
    const std::string view = head.substr(0, quizdeck::kLineBytes);
    // The tests run in the reader's order, so a line starting with "//" is a comment, and a line
    // too short for kShortLine stays short even when it starts with '#'.
    if (view.size() >= 2 && view[0] == '/' && view[1] == '/')
        line.kind = LineKind::kComment;
    else if (view.size() < quizdeck::kShortLine)
        line.kind = LineKind::kShort;
    else if (view[0] == '#')
        line.kind = LineKind::kMark;
    else
        line.kept = view.substr(0, view.size() - quizdeck::kLineEnd);
    return line;
}

} // namespace studycheck
