// Collecting problems per file and printing them in file order.
#include "tools/studycheck/report.h"

#include <algorithm>

namespace studycheck {

std::string format_problem(const std::string &file, const Problem &problem)
{
    return file + ":" + std::to_string(problem.line) +
           (problem.severity == Severity::Error ? ": error: " : ": warning: ") + problem.text;
}

void Report::error(const std::string &file, int line, const std::string &text)
{
    add(file, line, Severity::Error, text);
    ++errors_;
}

void Report::warning(const std::string &file, int line, const std::string &text)
{
    add(file, line, Severity::Warning, text);
    ++warnings_;
}

void Report::add_file(const std::string &file)
{
    auto it = std::find_if(files_.begin(), files_.end(),
                           [&](const FileProblems &f) { return f.file == file; });
    if (it == files_.end())
        files_.push_back(FileProblems{file, {}});
}

// add_file runs first, so the search below always finds an entry and never returns end(). A file
// keeps the place in files_ that it got when it was first registered.
void Report::add(const std::string &file, int line, Severity severity, const std::string &text)
{
    add_file(file);
    auto it = std::find_if(files_.begin(), files_.end(),
                           [&](const FileProblems &f) { return f.file == file; });
    it->problems.push_back({line, severity, text});
}

std::vector<Problem> Report::problems_of(const std::string &file) const
{
    for (const FileProblems &f : files_)
        if (f.file == file) {
            // Sorting a copy leaves the stored problems in the order they were found. stable_sort
            // keeps two problems on the same line in that order too.
            std::vector<Problem> sorted = f.problems;
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const Problem &a, const Problem &b) { return a.line < b.line; });
            return sorted;
        }
    return {};
}

void Report::print(std::FILE *out) const
{
    // Each registered file is looked up again by problems_of, one linear search per file. A file
    // registered with no problems prints nothing.
    for (const FileProblems &f : files_)
        for (const Problem &p : problems_of(f.file))
            std::fprintf(out, "%s\n", format_problem(shown(f.file), p).c_str());
}

} // namespace studycheck
