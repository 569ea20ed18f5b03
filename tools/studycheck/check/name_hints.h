// name_hints.h - for a name that is not found: the name in the same folder
// that the author probably meant, differing only in case or by one or two
// characters.
#ifndef TOOLS_STUDYCHECK_NAME_HINTS_H
#define TOOLS_STUDYCHECK_NAME_HINTS_H

#include <string>

namespace studycheck {

// The entry of path's folder closest to path's last part: one equal but for
// case first, else one at most two edits away (the fewest edits, then the
// first in byte order). Empty when there is none, or the folder cannot be
// read.
std::string closest_name(const std::string &path);

// ": did you mean NAME?" for closest_name, or empty.
std::string did_you_mean(const std::string &path);

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_NAME_HINTS_H
