// Checks of the chapter index in both of its forms.
#include "tools/study_checks/chapter_checks.h"

#include "content/field_text.h"
#include "content/study_keys.h"
#include "tools/study_checks/device_readers.h"
#include "tools/study_checks/file_causes.h"
#include "tools/study_checks/tsv_lines.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace studycheck {

namespace {

// Passed as the size limit to the folder's open below, so an index file is never refused for its
// length (no st_size exceeds it).
constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

// Why the reader refused an index file: a symbolic link to nothing is named
// as such, since the name itself is there to see.
std::string index_refusal(const char *name, const std::string &said)
{
    // The link wording needs all of these to hold: lstat sees a link, stat through it fails, and
    // readlink gives its target, read into one byte less than the buffer so the NUL below always
    // fits and a target of 4095 bytes or more is cut there.
    struct stat facts;
    char target[4096];
    ssize_t length;
    if (lstat(name, &facts) == 0 && S_ISLNK(facts.st_mode) && stat(name, &facts) != 0 &&
        (length = readlink(name, target, sizeof target - 1)) >= 0) {
        target[length] = '\0';
        return "the file is a symbolic link to " + std::string(target) +
               ", which does not exist: " + refusal(said) + ", and no chapter of it is shown";
    }
    // Any other refusal, including a link whose target exists, or one readlink cannot read.
    return "the reader refuses the file: " + refusal(said);
}

// The reader's list of an index file studycheck opened, or, for one it
// could not open, the words the reader has for it. Sets refused to the
// error to report instead when the reader gets nothing.
ChapterRead read_index(const DataFolder &folder, const char *name, bool tab_separated,
                       DataFile &file, std::string &refused)
{
    // Opened through the folder's walk, so a name leading out of the data folder is told apart
    // (Refusal::Outside) from a missing or unreadable one.
    file = folder.open(name, kNoLimit);
    if (!file.ok()) {
        if (file.refusal() == Refusal::Outside)
            refused = std::string("the file ") + kLeavesFolder + ", and no chapter of it is shown";
        else
            refused = index_refusal(
                name, unopened_chapter_file(name, file.refusal() == Refusal::Missing));
        return ChapterRead{false, {}, {}};
    }
    // The reader is handed the descriptor's /proc name, so it reads the very file the walk opened
    // and judged rather than looking the name up again; with_name is then given both names for the
    // reader's words.
    const std::string reopened = file.reopen_name();
    ChapterRead read = read_chapters(reopened, tab_separated);
    read.said = with_name(read.said, reopened, name);
    if (!read.ok)
        refused = index_refusal(name, read.said);
    return read;
}

} // namespace

ChapterIndex check_chapter_index(Report &report, const DataFolder &folder)
{
    // told starts true so that every early return below counts as a problem already reported; it
    // is set from the layout only once the chapters are known to agree.
    ChapterIndex index;
    index.told = true;
    DataFile file;
    std::string refused;
    // false: the line-per-value form, not the TAB-separated table.
    const ChapterRead read = read_index(folder, kChapterIndex, false, file, refused);
    if (!read.ok) {
        report.error(kChapterIndex, 1, refused);
        return index;
    }
    index.read = true;
    index.shown = read.chapters.size();
    // As with word page files (page_checks.cpp): a byte order mark is
    // checked as the device reads it, wrong line ends as the author wrote
    // the file, so that the word page files of its chapters are checked in
    // the same run.
    LayoutCause layout;
    EncodingCause encoding;
    find_causes(file.fd(), layout, encoding);
    int scan_fd = file.fd();
    int repaired = -1;
    ChapterRead mended;
    const ChapterRead *meant = &read;
    // The records the file holds once its line ends are mended, less those the reader gave: with
    // 10 complete records and 7 read, 3 are lost; when the reader gives more, 0, not an unsigned
    // wrap.
    if (layout.found) {
        FileBytes bytes(file.fd());
        RepairedBytes<FileBytes> repaired_bytes(bytes);
        const std::uint64_t complete =
            complete_records(repaired_bytes, quizdeck::kChapterValuesNeeded);
        const std::uint64_t lost =
            complete > read.chapters.size() ? complete - read.chapters.size() : 0;
        report.error(kChapterIndex, layout.line, layout_error(layout, lost, "chapter", "chapters"));
        if (layout.utf16) { // no line of it reads as written: nothing more to tell
            index.written = index.shown; // not scanned: nothing to hold against
            return index;
        }
        // With wrong line ends the chapters come from a mended copy read by the same reader; if
        // the copy or its reading fails, the descriptor is closed and the index returns with no
        // chapters to check.
        if (layout.line_ends) {
            repaired = repaired_copy(file.fd());
            if (repaired >= 0)
                mended = read_chapters("/proc/self/fd/" + std::to_string(repaired), false);
            if (repaired < 0 || !mended.ok) {
                if (repaired >= 0)
                    close(repaired);
                return index;
            }
            scan_fd = repaired;
            meant = &mended;
            index.mended = true;
        }
    }
    if (encoding.found)
        report.error(kChapterIndex, encoding.line, encoding_error(encoding));
    const RecordRules rules{key_specs(quizdeck::kChapterKeys), quizdeck::kChapterValuesNeeded,
                            "a chapter"};
    RecordLineChecks checks(report, kChapterIndex, rules);
    // A byte order mark alone was already named in the layout error above, so the record checks
    // are told of it; with mended line ends the scanned copy no longer has one.
    if (layout.mark && !layout.line_ends)
        checks.mark_told();
    // Only three line numbers per record are kept; a record with fewer than four values has no
    // file= line, and its mark's line stands in for it.
    struct Lines {
        LineNumber mark, title, file;
    };
    std::vector<Lines> added;
    {
        // FileBytes reads with pread from offset 0, so this scan needs no rewind after find_causes
        // read the same descriptor.
        FileBytes bytes(scan_fd);
        LineReader<FileBytes> lines(bytes);
        TextLine line;
        while (lines.next(line))
            if (const TextRecord *record = checks.take(line))
                added.push_back({record->mark_line, record->values[kTitle].number,
                                 record->values.size() > kFile ? record->values[kFile].number
                                                               : record->mark_line});
        // finish comes before written_records is taken below.
        checks.finish();
    }
    index.written = checks.written_records();
    if (repaired >= 0)
        close(repaired);
    // Chapters are paired with the reader's by position alone, which holds only when both counts
    // are equal; otherwise no chapters are passed on.
    if (added.size() != meant->chapters.size()) {
        report.error(kChapterIndex, 1,
                     "studycheck and the device's reader do not read the same chapters here (" +
                         std::to_string(added.size()) + " and " +
                         std::to_string(meant->chapters.size()) +
                         "): its checks are not to be trusted");
        return index;
    }
    // Reached with the chapters paired: told is true only if a whole-file layout problem was
    // reported.
    index.told = layout.found;
    const pages::TextPlace place = pages::text_place(pages::PageText::Title);
    index.chapters.reserve(added.size());
    for (std::size_t i = 0; i < added.size(); ++i) {
        // The title's column is the key's length plus the one byte after it, so a five-letter key
        // puts the title at 6.
        check_drawn_text(report, kChapterIndex, added[i].title,
                         {"title", meant->chapters[i].title, encoding.found, &place,
                          std::strlen(quizdeck::kChapterKeys[kTitle].key) + 1});
        index.chapters.push_back(
            {meant->chapters[i], added[i].mark, added[i].title, added[i].file});
    }
    return index;
}

namespace {

// Whether strtol finds digits in text: after white space and a sign.
bool holds_number(const std::string &text)
{
    // For " -7" i stops at '-', steps to '7' and gives true; for "+", "" or all white space i ends
    // at the size or npos and gives false.
    std::size_t i = text.find_first_not_of(" \t\n\v\f\r");
    if (i != std::string::npos && (text[i] == '+' || text[i] == '-'))
        ++i;
    return i != std::string::npos && i < text.size() && text[i] >= '0' && text[i] <= '9';
}

std::string without_cr(std::string title)
{
    // Only one trailing CR is dropped; one earlier in the title stays.
    if (!title.empty() && title.back() == '\r')
        title.pop_back();
    return title;
}

} // namespace

ChapterTable check_chapter_table(Report &report, const DataFolder &folder, bool &told)
{
    // As in check_chapter_index, told stays true on every early return.
    told = true;
    ChapterTable seen; // index -> title, line
    DataFile file;
    std::string refused;
    const ChapterRead read = read_index(folder, kChapterTable, true, file, refused);
    if (!read.ok) {
        report.error(kChapterTable, 1, refused);
        return seen;
    }
    LayoutCause layout;
    EncodingCause encoding;
    find_causes(file.fd(), layout, encoding);
    if (layout.found) {
        FileBytes bytes(file.fd());
        RepairedBytes<FileBytes> repaired(bytes);
        std::set<int> indexes;
        // Distinct index values, as the reader converts them, stand for the chapters the mended
        // file holds: entries 1, 2, 2, 5 give 3, and with 1 read, 2 are reported lost.
        scan_tsv(repaired, [&](const TsvEntry &entry) {
            if (entry.kind == TsvEntry::kEntry)
                indexes.insert(
                    quizdeck::decimal_value(entry.index_text.substr(0, quizdeck::kIndexTextBytes)));
        });
        const std::size_t lost =
            indexes.size() > read.chapters.size() ? indexes.size() - read.chapters.size() : 0;
        report.error(kChapterTable, layout.line, layout_error(layout, lost, "chapter", "chapters"));
        // A byte order mark alone changes the first entry only: the rest is
        // checked as the device reads it; with wrong line ends, as written
        // (its line ends mended), so that its other problems show too.
        if (layout.utf16)
            return seen;
    }
    // From here told reflects only a layout problem; a UTF-16 file has already returned an empty
    // table.
    told = layout.found;
    if (encoding.found)
        report.error(kChapterTable, encoding.line, encoding_error(encoding));
    const std::size_t kTitleBytes = quizdeck::kTsvTitleBytes;
    const std::size_t kIndexTextBytes = quizdeck::kIndexTextBytes;
    const auto take = [&](const TsvEntry &entry) {
        // Entries the reader drops are reported and go no further: no title check, no place in the
        // table.
        if (entry.kind == TsvEntry::kNoTab) {
            report.error(kChapterTable, entry.line,
                         "line has no TAB between index and title: the reader drops it");
            return;
        }
        if (entry.kind == TsvEntry::kUnended) {
            report.error(kChapterTable, entry.line,
                         "entry is cut short by the end of the file (its title has no CR): the "
                         "reader drops it");
            return;
        }
        if (entry.end_line != entry.line)
            report.error(kChapterTable, entry.line,
                         "line does not end in CR LF: the reader runs its title on to line " +
                             std::to_string(entry.end_line));
        if (entry.index_bytes > kIndexTextBytes)
            report.error(kChapterTable, entry.line,
                         "index text is " + std::to_string(entry.index_bytes) +
                             " bytes long: the reader converts its first " +
                             std::to_string(kIndexTextBytes));
        if (entry.title_bytes > kTitleBytes)
            report.error(kChapterTable, entry.line,
                         "title is " + std::to_string(entry.title_bytes) +
                             " bytes long with its CR, its field holds " +
                             std::to_string(kTitleBytes) + ": " +
                             bytes_lost(entry.title_bytes - kTitleBytes));
        // Only the first kIndexTextBytes bytes are converted, so a longer index text is judged by
        // that prefix.
        const std::string kept_index = entry.index_text.substr(0, kIndexTextBytes);
        if (!holds_number(kept_index))
            report.error(kChapterTable, entry.line,
                         "index text holds no number: the reader takes 0");
        // The number as the reader converts it.
        const int index = quizdeck::decimal_value(kept_index);
        // Cut to the title field first, then its CR dropped, so a CR past the field's end is
        // already gone.
        std::string title = without_cr(entry.title.substr(0, kTitleBytes));
        // The reader's title ends at a NUL byte, as a C string does.
        const std::size_t nul = title.find('\0');
        if (nul != std::string::npos) {
            report.error(kChapterTable, entry.line,
                         "title holds a NUL byte: the device's title ends there; delete it (the "
                         "file may not be text)");
            title.resize(nul);
        }
        // The title's column: after the index text (without the line end
        // before it that the reader holds with it) and the TAB.
        const std::uint64_t index_column =
            entry.index_bytes - (!entry.index_text.empty() && entry.index_text[0] == '\n' ? 1 : 0);
        check_drawn_text(report, kChapterTable, entry.line,
                         {"title", title, encoding.found, nullptr, index_column + 1});
        // The first chapter with an index is kept and stays in the table; each later one is
        // reported against its line and skipped.
        const auto first = seen.find(index);
        if (first != seen.end()) {
            report.error(kChapterTable, entry.line,
                         "duplicate chapter index " + std::to_string(index) + " (first on line " +
                             std::to_string(first->second.second) +
                             "): the reader skips this chapter");
            return;
        }
        seen[index] = {title, entry.line};
    };
    FileBytes bytes(file.fd());
    // With mended line ends the scan is not what the device reads, so the table is returned
    // without being held against the reader's list.
    if (layout.line_ends) {
        RepairedBytes<FileBytes> repaired(bytes);
        scan_tsv(repaired, take);
        return seen; // not what the device reads: nothing to hold against it
    }
    scan_tsv(bytes, take);
    // seen[...] is reached only after count found the index, so the comparison adds no entries;
    // titles are compared without their trailing CR.
    bool agree = seen.size() == read.chapters.size();
    for (const wp_chapter &chapter : read.chapters)
        agree = agree && seen.count(chapter.index) == 1 &&
                seen[chapter.index].first == without_cr(chapter.title);
    if (!agree)
        report.error(kChapterTable, 1,
                     "studycheck and the device's reader do not read the same chapters here (" +
                         std::to_string(seen.size()) + " and " +
                         std::to_string(read.chapters.size()) +
                         "): its checks are not to be trusted");
    return seen;
}

void compare_forms(Report &report, const std::vector<IndexedChapter> &indexed,
                   const ChapterTable &tabled)
{
    // Indexes of the first form, gathered so the second loop can find table rows missing from it;
    // a repeated index is kept once.
    std::set<int> indexes;
    for (const IndexedChapter &c : indexed) {
        indexes.insert(c.chapter.index);
        const auto row = tabled.find(c.chapter.index);
        // A chapter missing from the table is warned of at its mark line in the index, a differing
        // title at its line in the table.
        if (row == tabled.end())
            report.warning(kChapterIndex, c.mark_line,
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

} // namespace studycheck
