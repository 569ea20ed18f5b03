// visible_text.h - names from the data shown so that what cannot be seen
// can: blanks at a name's ends, TABs, zero-width and other invisible
// characters. The report escapes every control and invisible character
// for the terminal (terminal_text: \x1b, \u200b); this puts the name
// between double quotes where the eye would miss its ends or a TAB, and
// says in words what is hidden in it (hidden_note).
#ifndef TOOLS_STUDY_CHECKS_VISIBLE_TEXT_H
#define TOOLS_STUDY_CHECKS_VISIBLE_TEXT_H

#include <string>

namespace studycheck {

// The name as it is when every character of it shows; else between double
// quotes: a name with blanks at its ends, a TAB, or an invisible character
// (text_checks.h's drawn_as_box, and the no-break space), which the
// report's escaping then shows.
std::string visible(const std::string &name);

// What is hidden in name, for a message: " (the name ends in 3 spaces)",
// " (the name holds a zero-width space)", or "" when nothing is.
std::string hidden_note(const std::string &name);

} // namespace studycheck

#endif // TOOLS_STUDY_CHECKS_VISIBLE_TEXT_H
