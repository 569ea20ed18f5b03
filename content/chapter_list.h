// Internal to quizdeck: what the two chapter index readers share: the data
// directory, opening a chapter file, and the list they fill.
#ifndef CONTENT_CHAPTER_LIST_H
#define CONTENT_CHAPTER_LIST_H

#include "content/quizdeck.h"
#include "content/study_file.h"

#include <memory>

namespace quizdeck {

// A list the reader gives up: handed to destroyList when the application
// provides that operation, otherwise left to the application as it is.
struct GiveUpList {
    void operator()(List *list) const;
};
// A list the reader is still filling: given up unless the reader hands it to
// its caller with release().
using ListPtr = std::unique_ptr<List, GiveUpList>;

// A new list ordered by wp_chapter_cmp_index; prints "\aCannot create list"
// and gives null when none could be made.
ListPtr new_chapter_list();

// How a chapter file's absence is reported: by its full path or by the name
// the caller gave.
enum class ShowMissing { kFullPath, kName };

// Opens the chapter file name in the data directory, printing
// "%s not found!!\n" or "\aError opening input file" on failure.
FilePtr open_chapter_file(const char *name, ShowMissing show);

enum class AddResult { kAdded, kDuplicate, kFailed };

// Offers record to list. kAdded: the list owns it now. kDuplicate: printed
// "Duplicate index(%d)\n", the record is still the caller's. kFailed: printed
// "Memory overflow adding index(%d)\n", the record is still the caller's.
AddResult add_chapter(List *list, wp_chapter *record);

// Prints the message of a chapter record that could not be allocated.
void report_no_record_memory();

} // namespace quizdeck

#endif // CONTENT_CHAPTER_LIST_H
