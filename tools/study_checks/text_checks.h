// text_checks.h - text the device draws (queries and chapter titles) as its
// text codec and page font will take it.
#ifndef TOOLS_STUDY_CHECKS_TEXT_CHECKS_H
#define TOOLS_STUDY_CHECKS_TEXT_CHECKS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace studycheck {

// What is wrong with text for the codec (UTF-8 decoded into 16-bit codes)
// and the current font (gx_set_font), each a phrase that follows the text's
// name: ill-formed UTF-8, characters beyond U+FFFF, characters without a
// glyph. Empty when nothing is; the glyphs are not looked at when no font
// is current.
// With encoding_told, text that is not UTF-8 is not named again (its file
// was reported as a whole), and the rest of the checks stop there as well.
// column, when above 0, is the column (1-based byte) of the line where the
// text's first byte lies: the characters the device draws as boxes are
// named with the column where the first of them stands.
std::vector<std::string> text_problems(const std::string &text, bool encoding_told = false,
                                       std::uint64_t column = 0);

// Whether the device draws the character as a box where the author sees
// nothing or blank room: a C0 or C1 control (TAB and ESC among them), DEL,
// or an invisible formatting character (zero-width space and joiners,
// direction marks and embeddings, the soft hyphen, the byte order mark
// U+FEFF, the word joiner, the line and paragraph separators).
bool drawn_as_box(std::uint32_t code);

// The name of a character for a message: "TAB", "ESC", "U+200B (zero-width
// space)", "U+0007".
std::string character_name(std::uint32_t code);

// Where the first byte that does not begin a well-formed UTF-8 sequence
// lies; npos when every byte does.
std::size_t utf8_error_at(const std::string &text);

} // namespace studycheck

#endif // TOOLS_STUDY_CHECKS_TEXT_CHECKS_H
