// Looking for the name an author meant in the folder they named.
#include "tools/study_checks/name_hints.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>
#if STUDYCHECK_UNICODE_FORMS
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#endif
#include <vector>

namespace studycheck {

namespace {

std::string lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Edits (insert, delete, replace) from a to b, counted up to limit + 1.
std::size_t edits(const std::string &a, const std::string &b, std::size_t limit)
{
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit)
        return limit + 1;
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

#if STUDYCHECK_UNICODE_FORMS
// text in its composed Unicode form (NFC); text itself when it is not
// well-formed UTF-8 or cannot be normalised.
std::string composed(const std::string &text)
{
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2 *nfc = unorm2_getNFCInstance(&status);
    if (U_FAILURE(status) || text.size() > 4096)
        return text;
    std::vector<UChar> wide(text.size() + 1), normal(4 * text.size() + 4);
    int32_t wide_length = 0;
    u_strFromUTF8(wide.data(), static_cast<int32_t>(wide.size()), &wide_length, text.data(),
                  static_cast<int32_t>(text.size()), &status);
    const int32_t normal_length = unorm2_normalize(nfc, wide.data(), wide_length, normal.data(),
                                                   static_cast<int32_t>(normal.size()), &status);
    std::string out(4 * static_cast<std::size_t>(normal_length) + 4, '\0');
    int32_t out_length = 0;
    u_strToUTF8(&out[0], static_cast<int32_t>(out.size()), &out_length, normal.data(),
                normal_length, &status);
    if (U_FAILURE(status))
        return text;
    out.resize(static_cast<std::size_t>(out_length));
    return out;
}
#endif

bool has_high_bytes(const std::string &text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

} // namespace

std::string same_but_form(const DataFolder &data, const std::string &path)
{
#if STUDYCHECK_UNICODE_FORMS
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
    const std::string wanted = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::vector<std::string> &names = data.names_in(folder);
    if (!has_high_bytes(wanted))
        return {};
    const std::string form = composed(wanted);
    for (const std::string &name : names)
        if (name != wanted && has_high_bytes(name) && composed(name) == form)
            return name;
#else
    (void)data;
    (void)path;
    (void)has_high_bytes;
#endif
    return {};
}

namespace {

// A folder's names by their lower-case form, made once per folder, so that a
// name equal but for case is found without lowering the folder again for
// every missing name.
const std::multimap<std::string, const std::string *> &
names_by_lower_case(const DataFolder &data, const std::string &folder)
{
    static std::map<std::string, std::multimap<std::string, const std::string *>> indexes;
    const auto known = indexes.find(folder);
    if (known != indexes.end())
        return known->second;
    std::multimap<std::string, const std::string *> index;
    for (const std::string &name : data.names_in(folder))
        index.emplace(lower(name), &name);
    return indexes.emplace(folder, std::move(index)).first->second;
}

} // namespace

std::string closest_name(const DataFolder &data, const std::string &path)
{
    // Each missing name is looked for once; the comparisons are budgeted.
    static std::map<std::string, std::string> answered;
    static std::uint64_t comparisons = 0;
    const auto known = answered.find(path);
    if (known != answered.end())
        return known->second;
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
    const std::string wanted = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string best;
    if (!wanted.empty()) {
        // Case alone, or blanks at the ends of the name (which cannot be
        // seen), cost less than any edit: the first such name in byte order.
        const std::size_t from = wanted.find_first_not_of(' ');
        const std::string trimmed =
            from == std::string::npos
                ? ""
                : wanted.substr(from, wanted.find_last_not_of(' ') - from + 1);
        const auto &by_lower = names_by_lower_case(data, folder);
        bool found = false;
        for (const std::string &form : {lower(wanted), lower(trimmed)}) {
            const auto range = by_lower.equal_range(form);
            for (auto it = range.first; it != range.second; ++it) {
                const std::string &name = *it->second;
                const bool same_but_case = form == lower(wanted);
                if (name == wanted || (!same_but_case && name != trimmed))
                    continue;
                if (!found || name < best)
                    best = name;
                found = true;
            }
        }
        // Else the fewest edits (at most two), then the first in byte order.
        constexpr std::size_t kMostEdits = 2;
        std::size_t best_cost = kMostEdits + 1;
        for (const std::string &name : data.names_in(folder)) {
            if (found || comparisons >= kMostComparisons)
                break;
            if (name == wanted)
                continue;
            ++comparisons;
            const std::size_t cost = edits(name, wanted, kMostEdits);
            if (cost > kMostEdits)
                continue;
            if (cost < best_cost || (cost == best_cost && name < best)) {
                best = name;
                best_cost = cost;
            }
        }
    }
    answered.emplace(path, best);
    return best;
}

std::string did_you_mean(const DataFolder &folder, const std::string &path)
{
    const std::string same = same_but_form(folder, path);
    if (!same.empty())
        return ": the folder holds " + same +
               ", the same name with its accents in another Unicode form (composed or "
               "decomposed), which the device takes for another name; type the name again, or "
               "rename the file";
    const std::string name = closest_name(folder, path);
    return name.empty() ? std::string() : ": did you mean " + name + "?";
}

} // namespace studycheck
