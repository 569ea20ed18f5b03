// visible_text.h - names from the data shown so that what cannot be seen
// can: blanks at a name's ends, TABs, zero-width and other invisible
// characters. The report escapes control bytes for the terminal
// (terminal_text); this makes the rest of what the eye misses visible.
#ifndef TOOLS_STUDYCHECK_VISIBLE_TEXT_H
#define TOOLS_STUDYCHECK_VISIBLE_TEXT_H

#include <string>

namespace studycheck {

// The name as it is when every character of it shows; else between double
// quotes, TAB as \t and each invisible character (text_checks.h's
// drawn_as_box, and the no-break space) as \u followed by its code
// (\u200B), blanks at the ends kept inside the quotes.
std::string visible(const std::string &name);

// text with TAB as \t and each invisible character as \u and its code, for
// a text the message quotes itself ("...").
std::string visible_inside(const std::string &text);

// What is hidden in name, for a message: " (the name ends in 3 spaces)",
// " (the name holds a zero-width space)", or "" when nothing is.
std::string hidden_note(const std::string &name);

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_VISIBLE_TEXT_H
