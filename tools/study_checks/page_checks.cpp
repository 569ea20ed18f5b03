// Checks of word page files and of the pages the reader takes from them.
#include "tools/study_checks/page_checks.h"

#include "content/study_keys.h"
#include "tools/page_renderer/page_renderer.h"
#include "tools/study_checks/device_readers.h"
#include "tools/study_checks/file_causes.h"
#include "tools/study_checks/name_hints.h"
#include "tools/study_checks/record_checks.h"
#include "tools/study_checks/visible_text.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace studycheck {

namespace {

// A descriptor closed on leaving its scope.
struct OwnedFd {
    int fd = -1;
    OwnedFd() = default;
    OwnedFd(const OwnedFd &) = delete;
    OwnedFd &operator=(const OwnedFd &) = delete;
    ~OwnedFd()
    {
        if (fd >= 0)
            close(fd);
    }
};

enum PageLine { kQuery = 0, kPath = 1, kFirstPicture = 2, kAnswer = 6, kTimeout = 7 };
constexpr int kTextKeys = 6; // query, path, pic1..pic4

const std::vector<KeySpec> &page_keys()
{
    static const std::vector<KeySpec> keys = key_specs(quizdeck::kPageKeys);
    return keys;
}

// Whether the text fields of page hold what the lines of record say, cut
// as the reader cuts them: the scan and the reader agree.
bool agrees(const TextRecord &record, const wp_page &page)
{
    const char *fields[] = {page.query, page.path, page.pic1, page.pic2, page.pic3, page.pic4};
    for (int k = 0; k < kTextKeys; ++k)
        if (kept_value(record.values[k], page_keys()[k]) != fields[k])
            return false;
    return true;
}

// Checks a page the reader added. Returns the page as handed to the
// preview: a picture name that leads out of the data folder (or whose path
// does) is replaced by one that no loader opens, so that it is drawn as
// missing and never read.
wp_page check_page(Report &report, const std::string &file, const TextRecord &record,
                   const wp_page &page, bool encoding_told, PictureChecks &pictures)
{
    wp_page shown = page;
    char *slots[] = {shown.pic1, shown.pic2, shown.pic3, shown.pic4};
    const auto line = [&](int key) { return record.values[key].number; };
    const pages::TextPlace query_place = pages::text_place(pages::PageText::Query);
    check_drawn_text(report, file, line(kQuery),
                     {"query", page.query, encoding_told, &query_place,
                      std::strlen(quizdeck::kPageKeys[kQuery].key) + 1});
    if (page.ans < 1 || page.ans > 4)
        report.error(file, line(kAnswer),
                     "answer " + std::to_string(page.ans) + " is outside 1..4");
    if (page.timeout <= 0)
        report.error(file, line(kTimeout),
                     "time-out " + std::to_string(page.timeout) + " is not above 0");
    const pages::TextPlace timeout_place = pages::text_place(pages::PageText::TimeOut);
    check_drawn_text(report, file, line(kTimeout),
                     {"time-out", pages::timeout_text(page.timeout), true, &timeout_place});
    // A path that leads out of the data folder is told once, at its line;
    // its pictures are not read.
    const bool path_leaves = page.path[0] != '\0' && pictures.folder().leaves(page.path);
    if (path_leaves)
        report.error(file, line(kPath),
                     "path " + visible(page.path) + " " + kLeavesFolder +
                         "; its pictures are not read");
    for (int k = 0; k < 4; ++k) {
        const std::string slot = "pic" + std::to_string(k + 1);
        if (pages::picture_slot(page, k)[0] == '\0') {
            if (page.ans == k + 1)
                report.error(file, line(kAnswer),
                             "answer " + std::to_string(page.ans) + " names " + slot +
                                 ", which is empty");
            else
                report.warning(file, line(kFirstPicture + k),
                               slot + " is empty: the page shows an empty place");
            continue;
        }
        if (path_leaves ||
            !pictures.check(report, file, line(kFirstPicture + k), pages::picture_name(page, k),
                            k)) {
            std::snprintf(slots[k], sizeof shown.pic1, "%s", kNeverOpened);
        }
    }
    return shown;
}

} // namespace

std::vector<CheckedPage> check_word_page_file(Report &report, const NamedAt &named,
                                              const std::string &name, const DataFile &file,
                                              PictureChecks &pictures, std::uint64_t keep,
                                              std::uint64_t &shown)
{
    shown = 0;
    std::vector<CheckedPage> pages;
    DevicePages device(file.fd(), name);
    if (!device.start()) {
        report.error(named.index_name, named.line,
                     "word page file " + visible(name) + " cannot be read: " +
                         device.why() + did_you_mean(pictures.folder(), name));
        return pages;
    }
    report.add_file(name);

    // A cause in the whole file is told once, with the pages it costs. A
    // byte order mark alone changes the first line only: the file is
    // checked as the device reads it. With wrong line ends the device
    // reads no line as written; the checks go on with the file as the
    // author wrote it (its lines mended), so that its other problems show
    // in the same run, and the preview keeps the pages the device took.
    LayoutCause layout;
    EncodingCause encoding;
    find_causes(file.fd(), layout, encoding);
    OwnedFd repaired;
    std::uint64_t taken = 0; // the pages the device takes, when counted apart
    if (layout.found) {
        DevicePages counted(file.fd(), name);
        for (wp_page page; counted.next(page);)
            if (pages.size() < keep)
                pages.push_back({page, 1, 1});
        taken = counted.count();
        FileBytes bytes(file.fd());
        RepairedBytes<FileBytes> repaired_bytes(bytes);
        const std::uint64_t written = complete_records(repaired_bytes, quizdeck::kPageKeyCount);
        const std::uint64_t lost = written > taken ? written - taken : 0;
        report.error(name, layout.line, layout_error(layout, lost, "word page", "word pages"));
        shown = taken;
        if (layout.utf16) // no line of it reads as written: nothing more to tell
            return pages;
        if (layout.line_ends) {
            repaired.fd = repaired_copy(file.fd());
            if (repaired.fd < 0)
                return pages;
        } else {
            pages.clear(); // the scan below gives them with their lines
        }
    }
    if (encoding.found)
        report.error(name, encoding.line, encoding_error(encoding));

    // The second scan, line by line, each record the reader adds held
    // against the reader's page of the same place. With the line ends
    // mended, the reader reads the mended copy too; the preview keeps the
    // pages the device takes from the file as it is.
    const bool mended = repaired.fd >= 0;
    std::optional<DevicePages> mended_pages;
    if (mended) {
        mended_pages.emplace(repaired.fd, name);
        if (!mended_pages->start())
            return pages;
    }
    DevicePages &meant = mended ? *mended_pages : device;
    const RecordRules rules{page_keys(), quizdeck::kPageKeyCount, "a word page"};
    RecordLineChecks checks(report, name, rules);
    if (layout.mark && !layout.line_ends)
        checks.mark_told();
    FileBytes bytes(mended ? repaired.fd : file.fd());
    LineReader<FileBytes> lines(bytes);
    std::uint64_t added = 0;
    bool agree = true;
    std::uint64_t checked = 0;
    TextLine line;
    while (lines.next(line)) {
        const TextRecord *record = checks.take(line);
        if (record == nullptr)
            continue;
        ++added;
        wp_page page;
        agree = agree && meant.next(page) && agrees(*record, page);
        if (!agree)
            continue;
        const wp_page drawn = check_page(report, name, *record, page, encoding.found, pictures);
        ++checked;
        if (!mended && pages.size() < keep)
            pages.push_back({drawn, record->mark_line, record->last_line});
    }
    checks.finish();
    for (wp_page page; meant.next(page);) {
        // the pages past the last one the scan found, counted
    }
    if (!mended)
        shown = checked;
    if (!meant.ok()) {
        // The checks of the pages before the failure stand. A failure on
        // the mended copy is studycheck's, not the file's: the pages the
        // device takes were counted already.
        if (!mended)
            report.error(named.index_name, named.line,
                         "word page file " + visible(name) + " cannot be read to its end: " +
                             meant.why());
    } else if (!agree || added != meant.count())
        report.error(name, 1,
                     "studycheck and the device's reader do not read the same word pages here "
                     "(" +
                         std::to_string(added) + " and " + std::to_string(meant.count()) +
                         "): its checks are not to be trusted");
    else if (meant.count() == 0 && added == 0 && !checks.had_values())
        report.error(named.index_name, named.line,
                     "word page file " + visible(name) +
                         " holds no complete word page: the chapter shows "
                         "no page");
    return pages;
}

} // namespace studycheck
