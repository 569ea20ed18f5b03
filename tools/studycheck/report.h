// report.h - the problems studycheck finds, kept per file and printed the
// way compilers print them: "FILE:LINE: error|warning: TEXT", files in the
// order they were checked, lines in file order.
#ifndef TOOLS_STUDYCHECK_REPORT_H
#define TOOLS_STUDYCHECK_REPORT_H

#include <cstdio>
#include <string>
#include <vector>

namespace studycheck {

enum class Severity { Error, Warning };

struct Problem {
    int line;
    Severity severity;
    std::string text;
};

// "FILE:LINE: error: TEXT" (or warning) for one problem.
std::string format_problem(const std::string &file, const Problem &problem);

class Report {
public:
    // file names are printed with this prefix (the data directory as given).
    explicit Report(std::string prefix) : prefix_(std::move(prefix)) {}

    // Registers a file in checking order, so that its problems print in
    // that place whatever order they were found in.
    void add_file(const std::string &file);

    void error(const std::string &file, int line, const std::string &text);
    void warning(const std::string &file, int line, const std::string &text);

    // The problems of one file in line order (stable for equal lines).
    std::vector<Problem> problems_of(const std::string &file) const;
    // The name a file is printed with: the prefix and the name.
    std::string shown(const std::string &file) const { return prefix_ + file; }

    // Prints every problem, file by file, in the order the files were
    // registered (add_file, or their first problem).
    void print(std::FILE *out) const;

    int errors() const { return errors_; }
    int warnings() const { return warnings_; }

private:
    void add(const std::string &file, int line, Severity severity, const std::string &text);

    struct FileProblems {
        std::string file;
        std::vector<Problem> problems;
    };
    std::string prefix_;
    std::vector<FileProblems> files_;
    int errors_ = 0;
    int warnings_ = 0;
};

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_REPORT_H
