// name_hints.h - for a name that is not found: the name in the same folder
// that the author probably meant, differing only in case or by one or two
// characters.
//
// The folder is listed through the data folder's confined view
// (DataFolder::names_in: never by name, once per folder for the run), and
// each missing name is looked for once. Comparing names by their edits
// stops after a budget for the run (kMostComparisons), so that many missing
// names in a large folder cost no more than a few listings; past it only
// names equal but for case are offered.
#ifndef TOOLS_STUDY_CHECKS_NAME_HINTS_H
#define TOOLS_STUDY_CHECKS_NAME_HINTS_H

#include "tools/study_checks/data_folder.h"

#include <cstdint>
#include <string>

namespace studycheck {

constexpr std::uint64_t kMostComparisons = 2000000;

// The entry of path's folder closest to path's last part: one equal but for
// case first, else one at most two edits away (the fewest edits, then the
// first in byte order). Empty when there is none, or the folder cannot be
// read.
std::string closest_name(const DataFolder &folder, const std::string &path);

// The entry of path's folder that is path's last part with its accents in
// another Unicode form (composed or decomposed): the same name to the eye,
// another to the device. Empty when there is none, or when studycheck is
// built without ICU.
std::string same_but_form(const DataFolder &folder, const std::string &path);

// What to say of a name not found: that its folder holds it in another
// Unicode form (same_but_form), else ": did you mean NAME?" for
// closest_name, or empty.
std::string did_you_mean(const DataFolder &folder, const std::string &path);

} // namespace studycheck

#endif // TOOLS_STUDY_CHECKS_NAME_HINTS_H
