// The walk through a data set: the chapter index in both forms, then each
// word page file the key=value form names (once per file, however many
// chapters name it), then the pictures its pages name.
#include "tools/studycheck/check/chapter_checks.h"
#include "tools/studycheck/check/device_readers.h"
#include "tools/studycheck/check/name_hints.h"
#include "tools/studycheck/check/page_checks.h"
#include "tools/studycheck/check/study_checks.h"

#include <limits>
#include <map>
#include <sys/stat.h>
#include <utility>

namespace studycheck {

namespace {

// A word page file has no size limit of its own: it is scanned line by line.
constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

// The word page files checked so far, by the file they are (device and
// inode), so that two names for one file, or one name in several
// chapters, give one check.
using FileIdentity = std::pair<dev_t, ino_t>;
using CheckedFiles = std::map<FileIdentity, std::shared_ptr<const std::vector<CheckedPage>>>;

// The pages of the word page file a chapter names, checking the file on
// its first mention.
PageList pages_of(Report &report, const DataFolder &folder, const IndexedChapter &c,
                  CheckedFiles &checked, PictureChecks &pictures)
{
    const std::string name = c.chapter.file;
    const bool has_file_line = c.record.values.size() > kFile;
    const NamedAt named{kChapterIndex,
                        has_file_line ? c.record.values[kFile].number : c.record.mark_line};
    if (name.empty()) {
        report.error(named.index_name, named.line,
                     "chapter " + std::to_string(c.chapter.index) + " names no word page file");
        return {};
    }
    const DataFile file = folder.open(name, kNoLimit);
    if (!file.ok()) {
        if (file.refusal() == Refusal::Outside)
            report.error(named.index_name, named.line,
                         "word page file " + name + " " + kLeavesFolder);
        else
            report.error(named.index_name, named.line,
                         "word page file " + name + " cannot be read: " +
                             refusal(unopened_page_file(name, file.refusal() == Refusal::Missing)) +
                             (file.refusal() == Refusal::Missing ? did_you_mean(name) : ""));
        return {};
    }
    const FileIdentity identity{file.facts().st_dev, file.facts().st_ino};
    auto known = checked.find(identity);
    if (known == checked.end())
        known =
            checked
                .emplace(identity, std::make_shared<const std::vector<CheckedPage>>(
                                       check_word_page_file(report, named, name, file, pictures)))
                .first;
    return PageList(known->second);
}

} // namespace

IndexFiles find_index_files()
{
    struct stat facts;
    IndexFiles found;
    found.index = lstat(kChapterIndex, &facts) == 0;
    found.table = lstat(kChapterTable, &facts) == 0;
    return found;
}

StudySet check_study_data(Report &report, const DataFolder &folder, const IndexFiles &indexes,
                          pages::PictureCache *keep)
{
    StudySet set;
    if (indexes.index)
        report.add_file(kChapterIndex);
    if (indexes.table)
        report.add_file(kChapterTable);

    std::vector<IndexedChapter> indexed;
    bool index_told = false;
    if (indexes.index)
        indexed = check_chapter_index(report, folder, index_told);
    if (indexes.table) {
        bool table_told = false;
        const ChapterTable tabled = check_chapter_table(report, folder, table_told);
        if (indexes.index && !index_told && !table_told)
            compare_forms(report, indexed, tabled);
    }

    PictureChecks pictures(folder, keep);
    CheckedFiles checked;
    for (const IndexedChapter &c : indexed) {
        CheckedChapter chapter{c.chapter, pages_of(report, folder, c, checked, pictures)};
        set.word_pages += static_cast<int>(chapter.pages.size());
        set.chapters.push_back(std::move(chapter));
    }
    set.pictures = pictures.count();
    return set;
}

} // namespace studycheck
