// The walk through a data set: the chapter index in both forms, then each
// word page file the key=value form names (once per file, however many
// chapters name it), then the pictures its pages name.
#include "tools/study_checks/chapter_checks.h"
#include "tools/study_checks/device_readers.h"
#include "tools/study_checks/icon_checks.h"
#include "tools/study_checks/name_hints.h"
#include "tools/study_checks/page_checks.h"
#include "tools/study_checks/study_checks.h"
#include "tools/study_checks/visible_text.h"

#include <cstdint>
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
struct CheckedFile {
    std::shared_ptr<const std::vector<CheckedPage>> pages; // kept for the preview only
    std::uint64_t shown;                                   // pages the device shows
};
using CheckedFiles = std::map<FileIdentity, CheckedFile>;

// The pages of the word page file a chapter names, checking the file on
// its first mention.
PageList pages_of(Report &report, const DataFolder &folder, const IndexedChapter &c,
                  CheckedFiles &checked, PictureChecks &pictures, std::uint64_t &keep,
                  FileIdentity &identity, std::uint64_t &shown)
{
    shown = 0;
    const std::string name = c.chapter.file;
    const NamedAt named{kChapterIndex, c.file_line};
    if (name.empty()) {
        report.error(named.index_name, named.line,
                     "chapter " + std::to_string(c.chapter.index) + " names no word page file");
        return {};
    }
    const DataFile file = folder.open(name, kNoLimit);
    if (!file.ok()) {
        if (file.refusal() == Refusal::Outside)
            report.error(named.index_name, named.line,
                         "word page file " + visible(name) + " " + kLeavesFolder);
        else
            report.error(named.index_name, named.line,
                         "word page file " + visible(name) + " cannot be read: " +
                             refusal(unopened_page_file(name, file.refusal() == Refusal::Missing)) +
                             (file.refusal() == Refusal::Missing
                                  ? hidden_note(name) + did_you_mean(folder, name)
                                  : ""));
        return {};
    }
    identity = {file.facts().st_dev, file.facts().st_ino};
    auto known = checked.find(identity);
    if (known == checked.end()) {
        std::uint64_t count = 0;
        auto pages = std::make_shared<const std::vector<CheckedPage>>(
            check_word_page_file(report, named, name, file, pictures, keep, count));
        keep -= pages->size();
        known = checked.emplace(identity, CheckedFile{std::move(pages), count}).first;
    }
    shown = known->second.shown;
    return PageList(known->second.pages);
}

// Where a word page file was first named: by which chapter, on which line.
struct FirstNamed {
    std::int32_t chapter;
    LineNumber line;
    std::string title;
};

// A chapter that names the word page file of an earlier one: the same
// chapter twice, or two titles over the same pages. The device shows both
// as written; no data set means either.
void report_shared_file(Report &report, const IndexedChapter &c, const FirstNamed &first)
{
    const LineNumber line = c.file_line;
    const std::string chapter = "chapter " + std::to_string(c.chapter.index);
    const std::string earlier =
        "chapter " + std::to_string(first.chapter) + " (line " + std::to_string(first.line) + ")";
    if (first.title == c.chapter.title)
        report.error(kChapterIndex, line,
                     chapter + " repeats " + earlier +
                         ", with the same title and word page file: the device lists the "
                         "chapter twice; delete one of them");
    else
        report.error(kChapterIndex, line,
                     chapter + " names the word page file of " + earlier +
                         ": the device shows the same pages under both titles; give each "
                         "chapter its own file");
}

// The verdicts on the data set as a whole: what the device shows of it
// against what the author wrote.
void report_whole_set(Report &report, const IndexFiles &indexes, const ChapterIndex &index,
                      std::uint64_t device_pages)
{
    if (!indexes.index) {
        report.error(kChapterTable, 1,
                     std::string("the data folder holds no ") + kChapterIndex +
                         ": the device finds its chapters and their word pages through " +
                         kChapterIndex + " alone, and shows no chapter; write " + kChapterIndex +
                         " beside " + kChapterTable);
        return;
    }
    if (!index.read)
        return; // its refusal says that no chapter is shown
    if (index.shown == 0) {
        report.error(kChapterIndex, 1,
                     "the device shows no chapter: the file holds no chapter record it takes "
                     "(a \"#\" line, space=, title=, path=, file=, and a \"#\" line after them)");
        return;
    }
    if (index.shown < index.written)
        report.error(kChapterIndex, 1,
                     "the device shows " + std::to_string(index.shown) + " of the " +
                         std::to_string(index.written) +
                         " chapters written here: the errors below say why the others are "
                         "dropped");
    if (device_pages == 0)
        report.error(kChapterIndex, 1,
                     "the device shows no word page in any chapter: every chapter is empty");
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
                          pages::PictureCache *keep, std::uint64_t keep_pages)
{
    StudySet set;
    if (indexes.index)
        report.add_file(kChapterIndex);
    if (indexes.table)
        report.add_file(kChapterTable);

    ChapterIndex index;
    if (indexes.index)
        index = check_chapter_index(report, folder);
    if (indexes.table) {
        bool table_told = false;
        const ChapterTable tabled = check_chapter_table(report, folder, table_told);
        if (indexes.index && !index.told && !table_told)
            compare_forms(report, index.chapters, tabled);
    }

    PictureChecks pictures(folder, keep);
    std::uint64_t keep_left = keep != nullptr ? keep_pages : 0;
    CheckedFiles checked;
    std::map<FileIdentity, FirstNamed> first_named;
    set.chapters.reserve(index.chapters.size());
    for (const IndexedChapter &c : index.chapters) {
        FileIdentity identity{0, 0};
        std::uint64_t shown = 0;
        PageList pages = pages_of(report, folder, c, checked, pictures, keep_left, identity, shown);
        CheckedChapter chapter{c.chapter, std::move(pages), shown};
        if (identity != FileIdentity{0, 0}) {
            const auto first = first_named.emplace(
                identity, FirstNamed{c.chapter.index, c.file_line, c.chapter.title});
            if (!first.second)
                report_shared_file(report, c, first.first->second);
        }
        set.word_pages += shown;
        set.chapters.push_back(std::move(chapter));
    }
    pictures.finish(report);
    check_icon_sheet(report, folder);
    report_whole_set(report, indexes, index, set.word_pages);
    if (index.mended) {
        // Checked as written, but the device shows none of these chapters
        // as such: the summary and the preview hold what it shows.
        set.chapters.clear();
        set.word_pages = 0;
    }
    set.pictures = pictures.count();
    return set;
}

} // namespace studycheck
