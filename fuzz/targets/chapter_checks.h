// chapter_checks.h - what the chapter lists of both index readers must stand.
#ifndef FUZZ_TARGETS_CHAPTER_CHECKS_H
#define FUZZ_TARGETS_CHAPTER_CHECKS_H

#include "content/quizdeck.h"

#include <vector>

namespace fuzz {

// Checks that list holds records in strictly increasing index order, each
// text field ending within its storage, and returns their indexes. The list
// is destroyed afterwards, records included.
std::vector<int32_t> take_chapter_list(List *list);

} // namespace fuzz

#endif // FUZZ_TARGETS_CHAPTER_CHECKS_H
