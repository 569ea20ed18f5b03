// run_studycheck.h - studycheck run as a process by its tests (through the
// project's one runner, tests/console_harness): its status, standard output
// and standard error, and data sets made from its own template.
#ifndef TESTS_TOOLS_STUDYCHECK_RUN_STUDYCHECK_H
#define TESTS_TOOLS_STUDYCHECK_RUN_STUDYCHECK_H

#include "tests/gx/test_files.h"
#include "tests/console_harness/child_process.h"

#include <string>
#include <vector>

namespace studycheck_run {

using console_harness::ProgramRun;

// The command line that runs studycheck with args.
std::vector<std::string> studycheck_command(const std::vector<std::string> &args);

// Runs studycheck with args and nothing on its standard input, its standard
// output captured through a pipe and its standard error through a file. A
// hang fails after two minutes.
ProgramRun studycheck(const std::vector<std::string> &args);

// The whole text of a file ("" when it cannot be read).
std::string text_of(const std::string &path);

// Writes studycheck's template into data, then replaces its word pages by
// `pages` pages on the template's pictures; the answer of page n is
// answers(n) (1-based).
void template_with_pages(const std::string &data, int pages, int (*answer)(int page) = nullptr);

// The names in a folder, sorted.
using test_support::names_in;

// Writes text into the file at path.
void write_text(const std::string &path, const std::string &text);

// The lines, each ended with CR LF.
std::string crlf(const std::vector<std::string> &lines);

} // namespace studycheck_run

#endif // TESTS_TOOLS_STUDYCHECK_RUN_STUDYCHECK_H
