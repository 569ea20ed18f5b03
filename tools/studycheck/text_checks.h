// text_checks.h - text the device draws (queries and chapter titles) as its
// text codec and page font will take it.
#ifndef TOOLS_STUDYCHECK_TEXT_CHECKS_H
#define TOOLS_STUDYCHECK_TEXT_CHECKS_H

#include <string>
#include <vector>

namespace studycheck {

// What is wrong with text for the codec (UTF-8 decoded into 16-bit codes)
// and the current font (gx_set_font), each a phrase that follows the text's
// name: ill-formed UTF-8, characters beyond U+FFFF, characters without a
// glyph. Empty when nothing is; the glyphs are not looked at when no font
// is current.
std::vector<std::string> text_problems(const std::string &text);

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_TEXT_CHECKS_H
