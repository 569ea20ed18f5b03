// Looking for the name an author meant in the folder they named.
#include "tools/studycheck/check/name_hints.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

namespace studycheck {

namespace {

// Deleter that closes the directory on every return from closest_name.
struct CloseDir {
    void operator()(DIR *dir) const { closedir(dir); }
};

std::string lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Edits (insert, delete, replace) from a to b, counted up to limit + 1.
std::size_t edits(const std::string &a, const std::string &b, std::size_t limit)
{
    // Lengths differing by more than limit need at least that many edits, so the table is skipped.
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit)
        return limit + 1;
    // One row of the edit table at a time: row[j] is the distance from a's first i characters to
    // b's first j, and diagonal keeps the previous row's value at j - 1. "cat" to "cut" costs 1.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

std::string closest_name(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    // A path without a slash names an entry of the current folder.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string wanted = slash == std::string::npos ? path : path.substr(slash + 1);
    std::unique_ptr<DIR, CloseDir> dir(opendir(folder.c_str()));
    // A path ending in a slash names no entry, so nothing is looked for.
    if (!dir || wanted.empty())
        return {};
    constexpr std::size_t kMostEdits = 2;
    std::string best;
    std::size_t best_cost = kMostEdits + 2; // beyond any hint
    for (dirent *entry; (entry = readdir(dir.get())) != nullptr;) {
        const std::string name = entry->d_name;
        // The wanted name itself is never a hint.
        if (name == "." || name == ".." || name == wanted)
            continue;
        // Case alone costs less than any edit.
        const std::size_t cost = lower(name) == lower(wanted) ? 0 : edits(name, wanted, kMostEdits);
        if (cost > kMostEdits)
            continue;
        // Ties go to the name first in byte order, so the hint does not depend on the order
        // readdir gives. For Cat.jpg, cat.jpg (cost 0) beats bat.jpg (cost 1).
        if (cost < best_cost || (cost == best_cost && name < best)) {
            best = name;
            best_cost = cost;
        }
    }
    return best;
}

std::string did_you_mean(const std::string &path)
{
    const std::string name = closest_name(path);
    return name.empty() ? std::string() : ": did you mean " + name + "?";
}

} // namespace studycheck
