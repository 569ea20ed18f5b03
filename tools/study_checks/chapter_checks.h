// chapter_checks.h - the chapter index in its two forms: each read by the
// device's reader and scanned line by line, and the two held against each
// other.
#ifndef TOOLS_STUDY_CHECKS_CHAPTER_CHECKS_H
#define TOOLS_STUDY_CHECKS_CHAPTER_CHECKS_H

#include "tools/study_checks/data_folder.h"
#include "tools/study_checks/record_checks.h"
#include "tools/study_checks/report.h"
#include "tools/study_checks/study_checks.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace studycheck {

// Where the keys the checks name lie among a chapter record's values (after
// its mark: space, title, path, file).
enum ChapterLine { kTitle = 1, kFile = 3 };

// A chapter of chapters.idx with the lines of its record the checks name
// (only these are kept, so that a long index costs little beside what the
// reader keeps).
struct IndexedChapter {
    wp_chapter chapter;
    LineNumber mark_line;
    LineNumber title_line;
    LineNumber file_line; // its file= line, or its mark's line without one
};

// The chapters of chapters.tsv by index: title and line.
using ChapterTable = std::map<int, std::pair<std::string, LineNumber>>;

// What the checks of chapters.idx found.
struct ChapterIndex {
    // The chapters to check further: the reader's, or, when the file's line
    // ends are wrong, those of the file as its author wrote it.
    std::vector<IndexedChapter> chapters;
    bool read = false;          // the reader took the file
    bool mended = false;        // chapters are those of the file with its line ends mended
    std::uint64_t shown = 0;    // chapters the device shows
    std::uint64_t written = 0;  // records the author wrote (with value lines)
    // A problem of the whole file was reported: comparing its chapters with
    // the other form would only repeat it.
    bool told = false;
};

// Checks chapters.idx.
ChapterIndex check_chapter_index(Report &report, const DataFolder &folder);

// Checks chapters.tsv; sets told as check_chapter_index does.
ChapterTable check_chapter_table(Report &report, const DataFolder &folder, bool &told);

// Warns of chapters in one form and not the other, or titled differently.
void compare_forms(Report &report, const std::vector<IndexedChapter> &indexed,
                   const ChapterTable &tabled);

} // namespace studycheck

#endif // TOOLS_STUDY_CHECKS_CHAPTER_CHECKS_H
