// run_studycheck.h - studycheck run as a process by the preview, template
// and browser tests: its status, standard output and standard error, and
// data sets made from its own template.
#ifndef TESTS_TOOLS_STUDYCHECK_RUN_STUDYCHECK_H
#define TESTS_TOOLS_STUDYCHECK_RUN_STUDYCHECK_H

#include "tests/gx/test_files.h"

#include <string>
#include <vector>

namespace studycheck_run {

struct Outcome {
    int status;
    std::string out, err;
};

// Runs studycheck with args (through the emulator in a cross-build),
// standard error going to a file of dir.
Outcome studycheck(const gxtest::TempDir &dir, const std::vector<std::string> &args);

// The whole text of a file ("" when it cannot be read).
std::string text_of(const std::string &path);

// Writes studycheck's template into data, then replaces its word pages by
// `pages` pages on the template's pictures; the answer of page n is
// answers(n) (1-based).
void template_with_pages(const gxtest::TempDir &dir, const std::string &data, int pages,
                         int (*answer)(int page) = nullptr);

// The names in a folder, sorted.
std::vector<std::string> names_in(const std::string &folder);

} // namespace studycheck_run

#endif // TESTS_TOOLS_STUDYCHECK_RUN_STUDYCHECK_H
