// terminal_text.h - the one way the host tools speak: every line they print
// goes through print_line, and every piece that came from outside (a file
// name, a text from someone's data, an argument of the command line) is
// shown escaped, so that its bytes cannot act on the terminal or pass for
// something they are not.
//
// A name or a text from someone else's data may hold bytes that a terminal
// takes as commands (ESC [ 8 m hides every later line, CR rewrites the
// current one), characters that reorder or hide what follows (U+202E turns
// the rest of the line round, U+2028 breaks it, U+200B is not seen at all),
// or bytes that are no text at all. escaped() shows such a piece as:
//   - kept as they are: TAB, the printable ASCII characters 0x20..0x7E
//     except the backslash, and whole, well-formed UTF-8 sequences of
//     visible characters from U+00A0 up (no overlong forms, no surrogates,
//     nothing past U+10FFFF);
//   - the backslash as \\ (so a name holding a backslash and an 'n' never
//     reads like one holding a line break);
//   - LF as \n, CR as \r, every other C0 control, DEL, the C1 controls
//     U+0080..U+009F and every byte of a malformed or cut UTF-8 sequence as
//     \xHH (two lower-case hex digits), ESC thus as \x1b;
//   - the invisible characters (Unicode's format characters, among them the
//     bidirectional controls U+202A..U+202E and U+2066..U+2069, the
//     zero-width characters and the byte order mark; the line and paragraph
//     separators U+2028 and U+2029; the invisible fillers U+115F, U+1160,
//     U+3164, U+FFA0) as \uHHHH, or \UHHHHHHHH above U+FFFF, lower case.
// These are the only escapes the host tools write.
//
// quoted() is for a name printed where a ':' or a line break would be
// mistaken for the separators of a "FILE:LINE: TEXT" line. A name that
// holds ':', '"', '\', or anything escaped() changes (or that is empty) is
// written between double quotes, with '"' as \" inside and the escapes
// above; every other name is written as it is. in_quotes() always quotes.
// A quoted name can thus always be read back exactly.
//
// print_line(stream, prefix, text) writes "PREFIX: TEXT" and a line end
// (TEXT alone for an empty prefix). TEXT is the program's own words with
// the outside pieces already escaped or quoted; whatever a terminal would
// act on that is still in it (a piece that was not escaped) is escaped on
// the way out, the backslashes of escapes being left as they are.
#ifndef TOOLS_TERMINAL_TEXT_TERMINAL_TEXT_H
#define TOOLS_TERMINAL_TEXT_TERMINAL_TEXT_H

#include <cstdio>
#include <string>
#include <string_view>

namespace terminal_text {

// A piece from outside with every byte that is not visible text, and the
// backslash, shown escaped.
std::string escaped(std::string_view text);

// A name as it is, or between double quotes when it could be misread.
std::string quoted(std::string_view name);
// A name or argument always between double quotes.
std::string in_quotes(std::string_view name);

// A line of the program's own words with escaped pieces: what a terminal
// would act on escaped, backslashes left alone (shown(escaped(x)) is
// escaped(x)).
std::string shown(std::string_view line);

// Writes "PREFIX: TEXT\n" (or "TEXT\n" for an empty prefix), TEXT through
// shown(). The one routine the host tools print their lines with.
void print_line(std::FILE *stream, std::string_view prefix, std::string_view text);

} // namespace terminal_text

#endif // TOOLS_TERMINAL_TEXT_TERMINAL_TEXT_H
