// Checks of the chapter index in both of its forms, and the walk through
// everything the index names.
#include "tools/studycheck/page_checks.h"

#include "content/field_text.h"
#include "content/study_keys.h"
#include "tools/studycheck/device_readers.h"
#include "tools/studycheck/file_causes.h"
#include "tools/studycheck/record_checks.h"
#include "tools/studycheck/study_checks.h"
#include "tools/studycheck/tsv_lines.h"

#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace studycheck {

namespace {

// Positions in a chapter record's values: the title is values[1] and the word page file values[3];
// check_study_data tests values.size() > kFile before it uses the file's line number, since a
// record may stop short of it.
enum ChapterLine { kTitle = 1, kFile = 3 };

// Why the reader refused an index file: a symbolic link to nothing is named
// as such, since the name itself is there to see.
std::string index_refusal(const char *name, const std::string &said)
{
    struct stat facts;
    // readlink does not end its text with a NUL and is given at most sizeof target - 1 bytes, so
    // the NUL written below always fits; a longer target shows cut to its first 4095 bytes.
    char target[4096];
    ssize_t length;
    // length is set inside the condition, and only once lstat has seen the name, found it a link,
    // stat through it has failed and readlink has given a target; a missing name, a plain file, or
    // a link whose target exists all take the plain refusal below.
    if (lstat(name, &facts) == 0 && S_ISLNK(facts.st_mode) && stat(name, &facts) != 0 &&
        (length = readlink(name, target, sizeof target - 1)) >= 0) {
        target[length] = '\0';
        return "the file is a symbolic link to " + std::string(target) +
               ", which does not exist: " + refusal(said) + ", and no chapter of it is shown";
    }
    return "the reader refuses the file: " + refusal(said);
}

// A chapter of chapters.idx with the lines of its record.
struct IndexedChapter {
    // The chapter as the device's reader stored it, paired by position with the record studycheck
    // scanned for it.
    wp_chapter chapter;
    // Taken from check_record_lines over the caller's RecordFile, so the caller keeps that
    // RecordFile alive while it reads this; check_study_data holds index_lines for its whole walk.
    const TextRecord *record;
};

// Sets told when a problem of the whole file was reported: comparing its
// chapters with the other form would only repeat it.
std::vector<IndexedChapter> check_chapter_index(Report &report, RecordFile &lines, bool &told)
{
    // Every early return below is a whole-file problem, so told starts true and is cleared only
    // once the layout check has passed; an encoding problem is reported but still leaves it false.
    told = true;
    std::vector<IndexedChapter> chapters;
    const ChapterRead read = read_chapters(kChapterIndex, false);
    std::string bytes;
    // Either the reader's refusal or a failure to read the bytes gives one error at the file's
    // first line and no chapters.
    if (!read.ok || !read_whole_file(kChapterIndex, bytes)) {
        report.error(kChapterIndex, 1, index_refusal(kChapterIndex, read.said));
        return chapters;
    }
    // lines is filled before the layout check, so it holds the scan of the file as it is even when
    // the layout return below leaves chapters empty.
    scan_record_text(bytes, lines);
    const LayoutCause layout = layout_cause(bytes);
    if (layout.found) {
        RecordFile meant;
        scan_record_text(layout.repaired, meant);
        // The repaired text shows how many chapters the author meant: each closed record with
        // enough values counts. If it holds 5 and the reader read 3, 2 are reported lost.
        std::size_t complete = 0;
        for (const TextRecord &record : meant.records)
            complete += record.closed && record.values.size() >= quizdeck::kChapterValuesNeeded;
        // Clamped at 0, since the size_t difference would wrap when the reader read more than the
        // repair counts.
        const int lost = complete > read.chapters.size()
                             ? static_cast<int>(complete - read.chapters.size())
                             : 0;
        report.error(kChapterIndex, layout.line, layout_error(layout, lost, "chapter", "chapters"));
        return chapters;
    }
    // Unlike a layout problem, an encoding problem does not stop the checks; its finding is passed
    // on to each title's check_drawn_text.
    const EncodingCause encoding = encoding_cause(bytes);
    if (encoding.found)
        report.error(kChapterIndex, encoding.line, encoding_error(encoding));
    told = false;
    const RecordRules rules{key_specs(quizdeck::kChapterKeys), quizdeck::kChapterValuesNeeded,
                            "a chapter"};
    const std::vector<const TextRecord *> added =
        check_record_lines(report, kChapterIndex, lines, rules);
    // Records are paired with the reader's chapters by position, which only holds when both counts
    // match; otherwise no chapters are returned and told is set, so the forms are not compared.
    if (added.size() != read.chapters.size()) {
        report.error(kChapterIndex, 1,
                     "studycheck and the device's reader do not read the same chapters here (" +
                         std::to_string(added.size()) + " and " +
                         std::to_string(read.chapters.size()) + "): its checks are not to be trusted");
        told = true;
        return chapters;
    }
    for (std::size_t i = 0; i < added.size(); ++i) {
        const TextRecord &record = *added[i];
        const pages::TextPlace place = pages::text_place(pages::PageText::Title);
        // The title is checked as the reader stored it, at the line of the record's title value.
        check_drawn_text(report, kChapterIndex, record.values[kTitle]->number,
                         {"title", read.chapters[i].title, encoding.found, &place});
        chapters.push_back({read.chapters[i], added[i]});
    }
    return chapters;
}

// Whether strtol finds digits in text: after white space and a sign.
bool holds_number(const std::string &text)
{
    // The same steps strtol takes: skip the white space isspace knows in the C locale, take one
    // optional sign, then a digit must follow. "  -7" holds a number; "+", "" and "   " do not.
    std::size_t i = text.find_first_not_of(" \t\n\v\f\r");
    if (i != std::string::npos && (text[i] == '+' || text[i] == '-'))
        ++i;
    return i != std::string::npos && i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// Drops one CR at the end, since table titles keep the CR that ends their line; a title cut short
// by its field before the CR is left as it is.
std::string without_cr(std::string title)
{
    if (!title.empty() && title.back() == '\r')
        title.pop_back();
    return title;
}

// The tab-separated form; its chapters by index, with their lines. Sets
// told as check_chapter_index does.
std::map<int, std::pair<std::string, int>> check_chapter_table(Report &report, bool &told)
{
    // As in check_chapter_index, told stays true through every whole-file return and is cleared
    // once the layout check has passed.
    told = true;
    std::map<int, std::pair<std::string, int>> seen; // index -> title, line
    const ChapterRead read = read_chapters(kChapterTable, true);
    std::vector<TsvEntry> entries;
    std::string bytes;
    if (!read.ok || !read_whole_file(kChapterTable, bytes)) {
        report.error(kChapterTable, 1, index_refusal(kChapterTable, read.said));
        return seen;
    }
    scan_tsv_text(bytes, entries);
    const LayoutCause layout = layout_cause(bytes);
    if (layout.found) {
        std::vector<TsvEntry> meant;
        scan_tsv_text(layout.repaired, meant);
        // Distinct indexes stand for the chapters meant, since the reader skips a repeated index;
        // each index text is cut and converted as the reader does. Entries with indexes 1, 2, 2
        // and 3 mean 3 chapters; if the reader read 2, 1 is lost.
        std::set<int> indexes;
        for (const TsvEntry &entry : meant)
            if (entry.kind == TsvEntry::Entry)
                indexes.insert(quizdeck::decimal_value(
                    entry.index_text.substr(0, quizdeck::kIndexTextBytes)));
        const int lost = indexes.size() > read.chapters.size()
                             ? static_cast<int>(indexes.size() - read.chapters.size())
                             : 0;
        report.error(kChapterTable, layout.line, layout_error(layout, lost, "chapter", "chapters"));
        return seen;
    }
    told = false;
    const EncodingCause encoding = encoding_cause(bytes);
    if (encoding.found)
        report.error(kChapterTable, encoding.line, encoding_error(encoding));
    const std::size_t kTitleBytes = quizdeck::kTsvTitleBytes;
    const std::size_t kIndexTextBytes = quizdeck::kIndexTextBytes;
    // Entries without a TAB or cut off by the end of the file are reported and left out of seen,
    // as the reader drops them; the faults after them are reported but the entry is still kept.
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
        // An entry whose title ends on a later line is still kept, under the line it starts on.
        if (entry.end_line != entry.line)
            report.error(kChapterTable, entry.line,
                         "line does not end in CR LF: the reader runs its title on to line " +
                             std::to_string(entry.end_line));
        if (entry.index_text.size() > kIndexTextBytes)
            report.error(kChapterTable, entry.line,
                         "index text is " + std::to_string(entry.index_text.size()) +
                             " bytes long: the reader converts its first " +
                             std::to_string(kIndexTextBytes));
        // The size counts the title's CR; a title of kTitleBytes + 3 bytes is reported with 3
        // bytes lost.
        if (entry.title.size() > kTitleBytes)
            report.error(kChapterTable, entry.line,
                         "title is " + std::to_string(entry.title.size()) +
                             " bytes long with its CR, its field holds " +
                             std::to_string(kTitleBytes) + ": " +
                             std::to_string(entry.title.size() - kTitleBytes) + " bytes are lost");
        // Cut to the length the reader converts, so an index text whose digits only start past
        // that length holds no number here and gets index 0.
        const std::string kept_index = entry.index_text.substr(0, kIndexTextBytes);
        if (!holds_number(kept_index))
            report.error(kChapterTable, entry.line,
                         "index text holds no number: the reader takes 0");
        // The number as the reader converts it.
        const int index = quizdeck::decimal_value(kept_index);
        // Cut to the field first and only then stripped of a CR, so a title the field cuts short
        // keeps its last byte.
        const std::string title = without_cr(entry.title.substr(0, kTitleBytes));
        check_drawn_text(report, kChapterTable, entry.line, {"title", title, encoding.found, nullptr});
        // The first entry with an index wins; later ones are reported against its line and kept
        // out of seen, as the reader skips them.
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
    // seen[...] below cannot add an entry: the count test before it is false for a missing index
    // and && stops there. Unlike the index form, a disagreement still returns seen and leaves told
    // false, so the forms are still compared.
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
    // Differences between the forms are warnings, placed in the file that holds the chapter
    // concerned: a chapter missing from the table at its index record, a differing title at its
    // table line.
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
    // The table's chapters whose index no chapter of the index form has, in index order.
    for (const auto &row : tabled)
        if (indexes.count(row.first) == 0)
            report.warning(kChapterTable, row.second.second,
                           "chapter " + std::to_string(row.first) + " is not in " + kChapterIndex);
}

} // namespace

StudySet check_study_data(Report &report)
{
    StudySet set;
    // A name that is there, even as a link to nothing, is a file the
    // author meant the device to read.
    struct stat facts;
    const bool has_index = lstat(kChapterIndex, &facts) == 0;
    const bool has_table = lstat(kChapterTable, &facts) == 0;
    if (has_index)
        report.add_file(kChapterIndex);
    if (has_table)
        report.add_file(kChapterTable);

    RecordFile index_lines;
    std::vector<IndexedChapter> indexed;
    bool index_told = false;
    // The index is checked first; the forms are compared only when both exist and neither check
    // ended on a whole-file problem.
    if (has_index)
        indexed = check_chapter_index(report, index_lines, index_told);
    if (has_table) {
        bool table_told = false;
        const auto tabled = check_chapter_table(report, table_told);
        if (has_index && !index_told && !table_told)
            compare_forms(report, indexed, tabled);
    }

    // One PictureChecks serves every chapter, so each picture is examined once however many pages
    // name it; files does the same for word page files, so a file named by two chapters is checked
    // once and both share its pages.
    PictureChecks pictures;
    std::map<std::string, std::vector<CheckedPage>> files;
    // Only the index form's chapters are walked; the table form is only checked and compared.
    for (const IndexedChapter &c : indexed) {
        CheckedChapter checked{c.chapter, {}};
        const std::string file = c.chapter.file;
        const bool has_file_line = c.record->values.size() > kFile;
        // Problems of the file are placed at its file value's line, or at the record's mark_line
        // when the record has no such value.
        const int line = has_file_line ? c.record->values[kFile]->number : c.record->mark_line;
        // A chapter that names no file is still added to the set, with no pages.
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
        // A file shared by two chapters counts its pages once for each.
        set.word_pages += static_cast<int>(checked.pages.size());
        set.chapters.push_back(checked);
    }
    // The number of distinct picture names examined, whether or not each could be opened.
    set.pictures = pictures.count();
    return set;
}

} // namespace studycheck
