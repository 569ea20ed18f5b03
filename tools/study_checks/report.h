// report.h - the problems studycheck finds, kept per file and printed the
// way compilers print them: "FILE:LINE: error|warning: TEXT", files in the
// order they were checked, lines in file order.
//
// Nothing from the data reaches the terminal as it stands: FILE is written
// as terminal_text::quoted writes it (between double quotes, escaped, when
// it holds ':', a line break or anything not printable, so that it cannot
// be taken for the separators), TEXT as terminal_text::escaped writes it.
#ifndef TOOLS_STUDY_CHECKS_REPORT_H
#define TOOLS_STUDY_CHECKS_REPORT_H

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace studycheck {

// Line numbers count in 64 bits: no file holds enough lines to wrap them.
using LineNumber = std::int64_t;

enum class Severity { kError, kWarning };

struct Problem {
    LineNumber line;
    Severity severity;
    std::string text;
};

// "1 byte is lost", "12 bytes are lost": the end of a message about a value
// cut to its field.
std::string bytes_lost(std::uint64_t count);

// "FILE:LINE: error: TEXT" (or warning) for one problem, FILE quoted and
// TEXT escaped for the terminal.
std::string format_problem(const std::string &file, const Problem &problem);

// How many problems of one file are listed (kept and printed); past it the
// rest are counted, and one line at the end of the file's problems says how
// many were left out, as a compiler stops after a number of errors. Memory
// thus stays bounded whatever the number of problems.
constexpr std::uint64_t kMostListed = 1000;

class Report {
public:
    // file names are printed with this prefix (the data directory as given).
    explicit Report(std::string prefix) : prefix_(std::move(prefix)) {}

    // Registers a file in checking order, so that its problems print in
    // that place whatever order they were found in.
    void add_file(const std::string &file);

    void error(const std::string &file, LineNumber line, const std::string &text);
    void warning(const std::string &file, LineNumber line, const std::string &text);

    // The problems of one file in line order (stable for equal lines),
    // sorted once; empty for a file without problems.
    const std::vector<Problem> &problems_of(const std::string &file) const;
    // Of those, the ones on lines first..last.
    std::vector<Problem> problems_between(const std::string &file, LineNumber first,
                                          LineNumber last) const;
    // The name a file is printed with: the prefix and the name.
    std::string shown(const std::string &file) const { return prefix_ + file; }

    // Prints every problem, file by file, in the order the files were
    // registered (add_file, or their first problem).
    void print(std::FILE *out) const;

    // A file some of whose problems are not listed (kMostListed): print
    // ends its problems with a line that says how many, at the first of
    // them.
    struct Fold {
        std::string file;
        LineNumber first_line = 0; // of the first problem not listed
        Severity severity = Severity::kError; // an error when any is left out
        std::string left_out; // "848 more errors and 2 more warnings"
    };
    // Every such file, in the order print prints them.
    std::vector<Fold> folds() const;

    // Every problem found, listed or not.
    std::uint64_t errors() const { return errors_; }
    std::uint64_t warnings() const { return warnings_; }

private:
    struct FileProblems {
        std::vector<Problem> problems;
        bool sorted = true;
        std::uint64_t unlisted_errors = 0, unlisted_warnings = 0;
        LineNumber first_unlisted = 0;
    };
    FileProblems &file_problems(const std::string &file);
    bool fold_of(const std::string &file, Fold &fold) const;
    void add(const std::string &file, LineNumber line, Severity severity, const std::string &text);

    std::string prefix_;
    // Sorted on first use after a problem is added.
    mutable std::map<std::string, FileProblems> files_;
    std::vector<const std::string *> order_; // keys of files_ in checking order
    std::uint64_t errors_ = 0;
    std::uint64_t warnings_ = 0;
};

} // namespace studycheck

#endif // TOOLS_STUDY_CHECKS_REPORT_H
