// Checks of word page files and of the pages the reader takes from them.
#include "tools/studycheck/page_checks.h"

#include "content/study_keys.h"
#include "tools/page_renderer/page_renderer.h"
#include "tools/studycheck/device_readers.h"
#include "tools/studycheck/file_causes.h"
#include "tools/studycheck/name_hints.h"
#include "tools/studycheck/record_checks.h"

#include <cstring>

namespace studycheck {

namespace {

// Positions of a record's values in key order: query at 0, path at 1, pic1..pic4 at 2..5, answer
// at 6 and time-out at 7.
enum PageLine { kQuery = 0, kFirstPicture = 2, kAnswer = 6, kTimeout = 7 };
constexpr int kTextKeys = 6; // query, path, pic1..pic4

const std::vector<KeySpec> &page_keys()
{
    // Built on the first call and shared by every later check.
    static const std::vector<KeySpec> keys = key_specs(quizdeck::kPageKeys);
    return keys;
}

// Whether the text fields of page hold what the lines of record say, cut
// as the reader cuts them: the scan and the reader agree.
bool agrees(const TextRecord &record, const wp_page &page)
{
    // The order matches the first six keys of page_keys(), which record.values[k] follows; one
    // value cut differently from what the reader stored makes the whole record disagree.
    const char *fields[] = {page.query, page.path, page.pic1, page.pic2, page.pic3, page.pic4};
    for (int k = 0; k < kTextKeys; ++k)
        if (kept_value(*record.values[k], page_keys()[k]) != fields[k])
            return false;
    return true;
}

// The pages a file would give if its line ends and first bytes were as meant.
std::size_t pages_meant(const std::string &repaired)
{
    RecordFile meant;
    scan_record_text(repaired, meant);
    // Counts the closed records with at least kPageKeyCount values; the difference from the pages
    // actually read is what the layout cause costs.
    std::size_t complete = 0;
    for (const TextRecord &record : meant.records)
        if (record.closed && record.values.size() >= quizdeck::kPageKeyCount)
            ++complete;
    return complete;
}

// Whether any record holds a value line: when one does, the checks of its
// lines say why the reader drops it.
bool has_values(const RecordFile &lines)
{
    for (const TextRecord &record : lines.records)
        if (!record.values.empty())
            return true;
    // Values outside any record also count, so a file that holds only stray lines is not called
    // empty.
    return !lines.stray.empty();
}

void check_page(Report &report, const std::string &file, const TextRecord &record,
                const wp_page &page, bool encoding_told, PictureChecks &pictures)
{
    // line(key) gives the file line of one of the record's values, so each problem points at the
    // line that holds it.
    const auto line = [&](int key) { return record.values[key]->number; };
    const pages::TextPlace query_place = pages::text_place(pages::PageText::Query);
    check_drawn_text(report, file, line(kQuery), {"query", page.query, encoding_told, &query_place});
    // The answer must name one of the four picture slots.
    if (page.ans < 1 || page.ans > 4)
        report.error(file, line(kAnswer),
                     "answer " + std::to_string(page.ans) + " is outside 1..4");
    if (page.timeout <= 0)
        report.error(file, line(kTimeout),
                     "time-out " + std::to_string(page.timeout) + " is not above 0");
    const pages::TextPlace timeout_place = pages::text_place(pages::PageText::TimeOut);
    // The time-out is checked as the text the page draws from it, at its own place on the page, in
    // the same way as the query.
    check_drawn_text(report, file, line(kTimeout),
                     {"time-out", pages::timeout_text(page.timeout), true, &timeout_place});
    for (int k = 0; k < 4; ++k) {
        const std::string slot = "pic" + std::to_string(k + 1);
        // An empty slot is an error only when the answer names it (ans 3 with pic3 empty); any
        // other empty slot is a warning at that picture's line.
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
        // All pages share one PictureChecks, so a picture named by many pages is handled through
        // the same object.
        pictures.check(report, file, line(kFirstPicture + k), pages::picture_name(page, k));
    }
}

} // namespace

std::vector<CheckedPage> check_word_page_file(Report &report, const std::string &index_name,
                                              int index_line, const std::string &file,
                                              PictureChecks &pictures)
{
    std::vector<CheckedPage> pages;
    const PageRead read = read_word_pages(file);
    std::string bytes;
    // Both the device's reader and a raw read of the bytes must succeed; either failure is
    // reported at the index line that names the file, with a name hint.
    if (!read.ok || !read_whole_file(file.c_str(), bytes)) {
        report.error(index_name, index_line,
                     "word page file " + file + " cannot be read: " + refusal(read.said) +
                         did_you_mean(file));
        return pages;
    }
    report.add_file(file);
    RecordFile lines;
    scan_record_text(bytes, lines);

    // A cause in the whole file is told once, with the pages it costs; the
    // pages the reader still took are kept for the preview.
    const LayoutCause layout = layout_cause(bytes);
    if (layout.found) {
        const std::size_t meant = pages_meant(layout.repaired);
        // Clamped at zero when the reader took at least as many pages as the repaired text holds.
        const int lost = meant > read.pages.size() ? static_cast<int>(meant - read.pages.size()) : 0;
        report.error(file, layout.line, layout_error(layout, lost, "word page", "word pages"));
        for (std::size_t i = 0; i < read.pages.size(); ++i)
            pages.push_back({read.pages[i], 1, 1});
        return pages;
    }
    const EncodingCause encoding = encoding_cause(bytes);
    // An encoding cause is reported but the checks go on, and check_page is told that it was
    // found.
    if (encoding.found)
        report.error(file, encoding.line, encoding_error(encoding));

    const RecordRules rules{page_keys(), quizdeck::kPageKeyCount, "a word page"};
    // The records the line checks accept are paired with the pages read by position, so both the
    // counts and the order must match.
    const std::vector<const TextRecord *> added = check_record_lines(report, file, lines, rules);
    bool agree = added.size() == read.pages.size();
    // Stops at the first pair whose text disagrees; pages before it are checked and kept, and the
    // ones after it are neither.
    for (std::size_t i = 0; agree && i < added.size(); ++i) {
        agree = agrees(*added[i], read.pages[i]);
        if (!agree)
            break;
        check_page(report, file, *added[i], read.pages[i], encoding.found, pictures);
        pages.push_back({read.pages[i], added[i]->mark_line, added[i]->last_line});
    }
    if (!agree)
        report.error(file, 1,
                     "studycheck and the device's reader do not read the same word pages here "
                     "(" + std::to_string(added.size()) + " and " +
                         std::to_string(read.pages.size()) + "): its checks are not to be trusted");
    else if (read.pages.empty() && added.empty() && !has_values(lines))
        report.error(index_name, index_line,
                     "word page file " + file + " holds no complete word page: the chapter shows "
                     "no page");
    return pages;
}

} // namespace studycheck
