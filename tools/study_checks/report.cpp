// Collecting problems per file and printing them in file order.
#include "tools/study_checks/report.h"

#include "tools/terminal_text/terminal_text.h"

#include <algorithm>

namespace studycheck {

std::string bytes_lost(std::uint64_t count)
{
    return std::to_string(count) + (count == 1 ? " byte is lost" : " bytes are lost");
}

namespace {

// Compares lines only, so stable_sort and the bounds in problems_between keep the problems of one
// line in the order they were found.
bool before(const Problem &a, const Problem &b)
{
    return a.line < b.line;
}

} // namespace

std::string format_problem(const std::string &file, const Problem &problem)
{
    return terminal_text::quoted(file) + ":" + std::to_string(problem.line) +
           (problem.severity == Severity::kError ? ": error: " : ": warning: ") +
           terminal_text::escaped(problem.text);
}

void Report::error(const std::string &file, LineNumber line, const std::string &text)
{
    add(file, line, Severity::kError, text);
    ++errors_;
}

void Report::warning(const std::string &file, LineNumber line, const std::string &text)
{
    add(file, line, Severity::kWarning, text);
    ++warnings_;
}

Report::FileProblems &Report::file_problems(const std::string &file)
{
    // One search serves both the lookup and the insertion hint. order_ holds a pointer to the
    // map's key, which stays valid because std::map nodes do not move when others are inserted.
    const auto found = files_.lower_bound(file);
    if (found != files_.end() && found->first == file)
        return found->second;
    const auto added = files_.emplace_hint(found, file, FileProblems{});
    order_.push_back(&added->first);
    return added->second;
}

void Report::add_file(const std::string &file)
{
    file_problems(file);
}

void Report::add(const std::string &file, LineNumber line, Severity severity,
                 const std::string &text)
{
    FileProblems &f = file_problems(file);
    // Past kMostListed problems, a file only counts the rest. first_unlisted is the line of the
    // first problem dropped in the order found, not necessarily the smallest line.
    if (f.problems.size() >= kMostListed) {
        if (f.unlisted_errors + f.unlisted_warnings == 0)
            f.first_unlisted = line;
        ++(severity == Severity::kError ? f.unlisted_errors : f.unlisted_warnings);
        return;
    }
    // The flag is cleared only when a line goes back, so problems found in line order are never
    // sorted.
    if (!f.problems.empty() && line < f.problems.back().line)
        f.sorted = false;
    f.problems.push_back({line, severity, text});
}

const std::vector<Problem> &Report::problems_of(const std::string &file) const
{
    static const std::vector<Problem> kNone;
    const auto found = files_.find(file);
    if (found == files_.end())
        return kNone;
    // files_ is mutable, which lets this const method sort in place the first time it is asked.
    FileProblems &f = found->second;
    if (!f.sorted) {
        std::stable_sort(f.problems.begin(), f.problems.end(), before);
        f.sorted = true;
    }
    return f.problems;
}

std::vector<Problem> Report::problems_between(const std::string &file, LineNumber first,
                                              LineNumber last) const
{
    const std::vector<Problem> &all = problems_of(file);
    // Covers lines first through last inclusive: lower_bound finds the first problem at or after
    // first, and upper_bound finds the first one after last.
    const auto from =
        std::lower_bound(all.begin(), all.end(), Problem{first, Severity::kError, {}}, before);
    const auto to = std::upper_bound(from, all.end(), Problem{last, Severity::kError, {}}, before);
    return {from, to};
}

namespace {

std::string more(std::uint64_t n, const char *what)
{
    return std::to_string(n) + " more " + what + (n == 1 ? "" : "s");
}

} // namespace

bool Report::fold_of(const std::string &file, Fold &fold) const
{
    // folds and print pass only names from order_, so this lookup finds the file.
    const FileProblems &f = files_.find(file)->second;
    if (f.unlisted_errors + f.unlisted_warnings == 0)
        return false;
    std::string left_out;
    // With 3 errors and 1 warning left out, left_out reads "3 more errors and 1 more warning". The
    // fold is an error whenever any error was left out.
    if (f.unlisted_errors > 0)
        left_out = more(f.unlisted_errors, "error");
    if (f.unlisted_warnings > 0)
        left_out += (left_out.empty() ? "" : " and ") + more(f.unlisted_warnings, "warning");
    fold = {file, f.first_unlisted,
            f.unlisted_errors > 0 ? Severity::kError : Severity::kWarning, left_out};
    return true;
}

std::vector<Report::Fold> Report::folds() const
{
    std::vector<Fold> found;
    Fold fold;
    for (const std::string *file : order_)
        if (fold_of(*file, fold))
            found.push_back(fold);
    return found;
}

void Report::print(std::FILE *out) const
{
    Fold fold;
    // Each file's listed problems print in line order, then its fold line, placed at the line of
    // the first problem left out.
    for (const std::string *file : order_) {
        for (const Problem &p : problems_of(*file))
            terminal_text::print_line(out, "", format_problem(shown(*file), p));
        if (fold_of(*file, fold))
            terminal_text::print_line(
                out, "",
                format_problem(shown(*file),
                               {fold.first_line, fold.severity,
                                fold.left_out + " in this file are not listed (studycheck lists "
                                                "the first " +
                                    std::to_string(kMostListed) +
                                    " it finds in a file): fix those above and check again"}));
    }
}

} // namespace studycheck
