// page_checks.h - one word page file: its lines, and each word page the
// reader adds (answer, time-out, query text, pictures).
#ifndef TOOLS_STUDYCHECK_PAGE_CHECKS_H
#define TOOLS_STUDYCHECK_PAGE_CHECKS_H

#include "tools/studycheck/picture_checks.h"
#include "tools/studycheck/report.h"
#include "tools/studycheck/study_checks.h"

#include <string>
#include <vector>

namespace studycheck {

// Checks the word page file `file`, named at line `index_line` of the
// chapter index `index_name`, and returns its pages as the reader reads
// them.
std::vector<CheckedPage> check_word_page_file(Report &report, const std::string &index_name,
                                              int index_line, const std::string &file,
                                              PictureChecks &pictures);

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_PAGE_CHECKS_H
