// device_readers.h - the device's own study data readers (quizdeck, built
// for this tool so that names are taken relative to the current directory,
// which studycheck makes the data directory), run with what they print
// captured instead of mixed into the report.
#ifndef TOOLS_STUDY_CHECKS_DEVICE_READERS_H
#define TOOLS_STUDY_CHECKS_DEVICE_READERS_H

#include "content/quizdeck.h"

#include <string>
#include <vector>

namespace studycheck {

struct PageRead {
    bool ok;                    // the reader read the whole file
    std::string said;           // what it printed, line ends and BELs left out
    std::vector<wp_page> pages; // the records it queued, in file order
};

struct ChapterRead {
    bool ok; // the reader returned a list
    std::string said;
    std::vector<wp_chapter> chapters; // the list's records in index order
};

PageRead read_word_pages(const std::string &name);

// Why a reader failed, for the report: "the reader says "..."" with what it
// printed, or "it is not a readable file" when it printed nothing.
std::string refusal(const std::string &said);
// The key=value form (wp_chapter_create) or the tab-separated form
// (wp_chapter_create2).
ChapterRead read_chapters(const std::string &name, bool tab_separated);

// The device's readers get the files studycheck opened (data_folder.h) by
// the name that reopens them, /proc/self/fd/N; what they print is told with
// the file's own name in its place.
std::string with_name(std::string said, const std::string &reopened, const std::string &name);

// What the reader prints for a file that studycheck did not hand it, as it
// would for a name it cannot open (quizdeck.h): "NAME not found!!" for a
// missing one, its message for one it cannot open otherwise.
std::string unopened_page_file(const std::string &name, bool missing);
std::string unopened_chapter_file(const std::string &name, bool missing);

} // namespace studycheck

#endif // TOOLS_STUDY_CHECKS_DEVICE_READERS_H
