// page_checks.h - one word page file: its lines, and each word page the
// reader adds (answer, time-out, query text, pictures).
#ifndef TOOLS_STUDY_CHECKS_PAGE_CHECKS_H
#define TOOLS_STUDY_CHECKS_PAGE_CHECKS_H

#include "tools/study_checks/data_folder.h"
#include "tools/study_checks/picture_checks.h"
#include "tools/study_checks/report.h"
#include "tools/study_checks/study_checks.h"

#include <cstdint>
#include <string>
#include <vector>

namespace studycheck {

// Where a word page file is named: a line of the chapter index.
struct NamedAt {
    std::string index_name;
    LineNumber line;
};

// Checks the word page file `name`, opened as `file` (data_folder.h), and
// returns at most `keep` of its pages as the reader reads them (for the
// preview; with keep 0 nothing grows with the number of pages), and their
// number in shown. Problems of the file as a whole (the reader refuses it,
// it holds no page) are reported where it is named.
std::vector<CheckedPage> check_word_page_file(Report &report, const NamedAt &named,
                                              const std::string &name, const DataFile &file,
                                              PictureChecks &pictures, std::uint64_t keep,
                                              std::uint64_t &shown);

} // namespace studycheck

#endif // TOOLS_STUDY_CHECKS_PAGE_CHECKS_H
