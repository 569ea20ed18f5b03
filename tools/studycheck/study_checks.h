// study_checks.h - checking a data directory (the current directory) the
// way the device reads it: the chapter index in its key=value form
// (chapters.idx) and its tab-separated form (chapters.tsv), every word page
// file the key=value form names, and every picture a word page names
// (PATH/NAME in the data directory, PATH being the page's path=).
#ifndef TOOLS_STUDYCHECK_STUDY_CHECKS_H
#define TOOLS_STUDYCHECK_STUDY_CHECKS_H

#include "content/quizdeck.h"
#include "tools/studycheck/report.h"

#include <string>
#include <vector>

namespace studycheck {

// The names of the two forms of the chapter index in the data directory.
constexpr const char *kChapterIndex = "chapters.idx";
constexpr const char *kChapterTable = "chapters.tsv";

// A word page as the device reads it, with the lines its record spans.
struct CheckedPage {
    wp_page page;
    int first_line;
    int last_line;
};

struct CheckedChapter {
    wp_chapter chapter;
    std::vector<CheckedPage> pages; // empty when its file cannot be read
};

struct StudySet {
    std::vector<CheckedChapter> chapters; // of chapters.idx, in index order
    int word_pages = 0;
    int pictures = 0; // distinct pictures checked
};

// Checks everything, adding each problem to report.
StudySet check_study_data(Report &report);

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_STUDY_CHECKS_H
