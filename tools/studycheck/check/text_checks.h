// text_checks.h - text the device draws (queries and chapter titles) as its
// text codec and page font will take it.
#ifndef TOOLS_STUDYCHECK_TEXT_CHECKS_H
#define TOOLS_STUDYCHECK_TEXT_CHECKS_H

#include <cstddef>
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
std::vector<std::string> text_problems(const std::string &text, bool encoding_told = false);

// Where the first byte that does not begin a well-formed UTF-8 sequence
// lies; npos when every byte does.
std::size_t utf8_error_at(const std::string &text);

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_TEXT_CHECKS_H
