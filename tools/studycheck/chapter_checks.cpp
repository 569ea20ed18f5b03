// Checks of the chapter index in both of its forms, and the walk through
// everything the index names.
#include "tools/studycheck/page_checks.h"
#include "tools/studycheck/device_readers.h"
#include "tools/studycheck/record_checks.h"
#include "tools/studycheck/study_checks.h"
#include "tools/studycheck/tsv_lines.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <unistd.h>

namespace studycheck {

namespace {

const KeySpec kChapterKeys[] = {
    {"space=", 0},
    {"title=", sizeof(wp_chapter::title)},
    {"path=", sizeof(wp_chapter::path)},
    {"file=", sizeof(wp_chapter::file)},
};
enum ChapterLine { kTitle = 1, kFile = 3 };
constexpr std::size_t kChapterValuesNeeded = 2; // space= and title=

// A chapter of chapters.idx with the lines of its record.
struct IndexedChapter {
    wp_chapter chapter;
    const TextRecord *record;
};

std::vector<IndexedChapter> check_chapter_index(Report &report, RecordFile &lines)
{
    std::vector<IndexedChapter> chapters;
    const ChapterRead read = read_chapters(kChapterIndex, false);
    if (!read.ok || !read_record_file(kChapterIndex, lines)) {
        report.error(kChapterIndex, 1,
                     "the reader refuses the file: " + refusal(read.said));
        return chapters;
    }
    const RecordRules rules{kChapterKeys, 4, kChapterValuesNeeded, "a chapter"};
    const std::vector<const TextRecord *> added =
        check_record_lines(report, kChapterIndex, lines, rules);
    if (added.size() != read.chapters.size()) {
        report.error(kChapterIndex, 1,
                     "studycheck and the device's reader do not read the same chapters here (" +
                         std::to_string(added.size()) + " and " +
                         std::to_string(read.chapters.size()) + "): its checks are not to be trusted");
        return chapters;
    }
    for (std::size_t i = 0; i < added.size(); ++i) {
        const TextRecord &record = *added[i];
        check_drawn_text(report, kChapterIndex, record.values[kTitle]->number, "title",
                         read.chapters[i].title);
        chapters.push_back({read.chapters[i], added[i]});
    }
    return chapters;
}

std::string without_cr(std::string title)
{
    if (!title.empty() && title.back() == '\r')
        title.pop_back();
    return title;
}

// The tab-separated form; its chapters by index, with their lines.
std::map<int, std::pair<std::string, int>> check_chapter_table(Report &report)
{
    std::map<int, std::pair<std::string, int>> seen; // index -> title, line
    const ChapterRead read = read_chapters(kChapterTable, true);
    std::vector<TsvEntry> entries;
    if (!read.ok || !read_tsv_file(kChapterTable, entries)) {
        report.error(kChapterTable, 1,
                     "the reader refuses the file: " + refusal(read.said));
        return seen;
    }
    constexpr std::size_t kTitleBytes = sizeof(wp_chapter::title) - 1;
    for (const TsvEntry &entry : entries) {
        if (entry.kind == TsvEntry::NoTab) {
            report.error(kChapterTable, entry.line,
                         "line has no TAB between index and title: the reader drops it");
            continue;
        }
        if (entry.kind == TsvEntry::Unended) {
            report.error(kChapterTable, entry.line,
                         "entry is cut short by the end of the file (its title has no CR): the "
                         "reader drops it");
            continue;
        }
        if (entry.end_line != entry.line)
            report.error(kChapterTable, entry.line,
                         "line does not end in CR LF: the reader runs its title on to line " +
                             std::to_string(entry.end_line));
        if (entry.index_text.size() > kIndexTextBytes)
            report.error(kChapterTable, entry.line,
                         "index text is " + std::to_string(entry.index_text.size()) +
                             " bytes long: the reader converts its first " +
                             std::to_string(kIndexTextBytes));
        if (entry.title.size() > kTitleBytes)
            report.error(kChapterTable, entry.line,
                         "title is " + std::to_string(entry.title.size()) +
                             " bytes long with its CR, its field holds " +
                             std::to_string(kTitleBytes) + ": " +
                             std::to_string(entry.title.size() - kTitleBytes) + " bytes are lost");
        const std::string kept_index = entry.index_text.substr(0, kIndexTextBytes);
        char *end = nullptr;
        const long number = std::strtol(kept_index.c_str(), &end, 10);
        if (end == kept_index.c_str())
            report.warning(kChapterTable, entry.line,
                           "index text holds no number: the reader takes 0");
        // Held within the range of the record's index, as the reader holds it.
        const int index = static_cast<int>(std::clamp<long>(number, INT32_MIN, INT32_MAX));
        const std::string title = without_cr(entry.title.substr(0, kTitleBytes));
        check_drawn_text(report, kChapterTable, entry.line, "title", title);
        const auto first = seen.find(index);
        if (first != seen.end()) {
            report.error(kChapterTable, entry.line,
                         "duplicate chapter index " + std::to_string(index) + " (first on line " +
                             std::to_string(first->second.second) +
                             "): the reader skips this chapter");
            continue;
        }
        seen[index] = {title, entry.line};
    }
    bool agree = seen.size() == read.chapters.size();
    for (const wp_chapter &chapter : read.chapters)
        agree = agree && seen.count(chapter.index) == 1 &&
                seen[chapter.index].first == without_cr(chapter.title);
    if (!agree)
        report.error(kChapterTable, 1,
                     "studycheck and the device's reader do not read the same chapters here (" +
                         std::to_string(seen.size()) + " and " +
                         std::to_string(read.chapters.size()) + "): its checks are not to be trusted");
    return seen;
}

// Chapters in one form and not the other, or titled differently.
void compare_forms(Report &report, const std::vector<IndexedChapter> &indexed,
                   const std::map<int, std::pair<std::string, int>> &tabled)
{
    std::set<int> indexes;
    for (const IndexedChapter &c : indexed) {
        indexes.insert(c.chapter.index);
        const auto row = tabled.find(c.chapter.index);
        if (row == tabled.end())
            report.warning(kChapterIndex, c.record->mark_line,
                           "chapter " + std::to_string(c.chapter.index) + " is not in " +
                               kChapterTable);
        else if (row->second.first != c.chapter.title)
            report.warning(kChapterTable, row->second.second,
                           "the title differs from that of chapter " +
                               std::to_string(c.chapter.index) + " in " + kChapterIndex);
    }
    for (const auto &row : tabled)
        if (indexes.count(row.first) == 0)
            report.warning(kChapterTable, row.second.second,
                           "chapter " + std::to_string(row.first) + " is not in " + kChapterIndex);
}

} // namespace

StudySet check_study_data(Report &report)
{
    StudySet set;
    const bool has_index = access(kChapterIndex, F_OK) == 0;
    const bool has_table = access(kChapterTable, F_OK) == 0;
    if (has_index)
        report.add_file(kChapterIndex);
    if (has_table)
        report.add_file(kChapterTable);

    RecordFile index_lines;
    std::vector<IndexedChapter> indexed;
    if (has_index)
        indexed = check_chapter_index(report, index_lines);
    if (has_table) {
        const auto tabled = check_chapter_table(report);
        if (has_index)
            compare_forms(report, indexed, tabled);
    }

    PictureChecks pictures;
    std::map<std::string, std::vector<CheckedPage>> files;
    for (const IndexedChapter &c : indexed) {
        CheckedChapter checked{c.chapter, {}};
        const std::string file = c.chapter.file;
        const bool has_file_line = c.record->values.size() > kFile;
        const int line = has_file_line ? c.record->values[kFile]->number : c.record->mark_line;
        if (file.empty()) {
            report.error(kChapterIndex, line,
                         "chapter " + std::to_string(c.chapter.index) + " names no word page file");
        } else {
            auto known = files.find(file);
            if (known == files.end())
                known = files.emplace(file, check_word_page_file(report, kChapterIndex, line, file,
                                                                 pictures)).first;
            checked.pages = known->second;
        }
        set.word_pages += static_cast<int>(checked.pages.size());
        set.chapters.push_back(checked);
    }
    set.pictures = pictures.count();
    return set;
}

} // namespace studycheck
