// terminal_text.h - names and data shown on a terminal without letting
// their bytes act on it.
//
// A file name or a text from someone else's data may hold bytes that a
// terminal takes as commands (ESC [ 8 m hides every later line, CR rewrites
// the current one) or that are no text at all. The host tools print every
// such piece through escaped() or quoted():
//   - kept as they are: TAB, the printable ASCII characters 0x20..0x7E, and
//     whole, well-formed UTF-8 sequences of characters from U+00A0 up
//     (no overlong forms, no surrogates, nothing past U+10FFFF);
//   - shown escaped: LF as \n, CR as \r, every other C0 control, DEL, the
//     C1 controls U+0080..U+009F and every byte of a malformed or cut UTF-8
//     sequence as \xHH (two lower-case hex digits), ESC thus as \x1b.
// escaped() leaves the backslash alone: its result is for reading, holds
// only printable text, and escaping it again changes nothing.
//
// quoted() is for a name printed where a ':' or a line break would be
// mistaken for the separators of a "FILE:LINE: TEXT" line. A name that
// holds ':', '"', '\', or anything escaped() changes (or that is empty) is
// written between double quotes, with '"' as \" and '\' as \\ inside, and
// the escapes above; every other name is written as it is. A quoted name
// can thus always be read back exactly.
#ifndef TOOLS_TERMINAL_TEXT_TERMINAL_TEXT_H
#define TOOLS_TERMINAL_TEXT_TERMINAL_TEXT_H

#include <string>
#include <string_view>

namespace terminal_text {

// text with every byte that is not printable shown escaped.
std::string escaped(std::string_view text);

// A name as it is, or between double quotes when it could be misread.
std::string quoted(std::string_view name);

} // namespace terminal_text

#endif // TOOLS_TERMINAL_TEXT_TERMINAL_TEXT_H
