// Checks of word page files and of the pages the reader takes from them.
#include "tools/studycheck/page_checks.h"

#include "tools/page_renderer/page_renderer.h"
#include "tools/studycheck/device_readers.h"
#include "tools/studycheck/record_checks.h"

#include <cstring>

namespace studycheck {

namespace {

// The reader's key table, with the sizes of the fields.
const KeySpec kPageKeys[] = {
    {"query=", sizeof(wp_page::query)}, {"path=", sizeof(wp_page::path)},
    {"pic1=", sizeof(wp_page::pic1)},   {"pic2=", sizeof(wp_page::pic2)},
    {"pic3=", sizeof(wp_page::pic3)},   {"pic4=", sizeof(wp_page::pic4)},
    {"ans=", 0},                        {"timeout=", 0},
};
constexpr std::size_t kPageKeyCount = sizeof kPageKeys / sizeof kPageKeys[0];
enum PageLine { kQuery = 0, kFirstPicture = 2, kAnswer = 6, kTimeout = 7 };

// Whether the text fields of page hold what the lines of record say, cut
// as the reader cuts them: the scan and the reader agree.
bool agrees(const TextRecord &record, const wp_page &page)
{
    const char *fields[] = {page.query, page.path, page.pic1, page.pic2, page.pic3, page.pic4};
    for (int k = 0; k < 6; ++k) {
        const std::string &kept = record.values[k]->kept;
        const std::size_t skip = std::strlen(kPageKeys[k].key);
        std::string value = kept.size() > skip ? kept.substr(skip) : std::string();
        value = value.substr(0, kPageKeys[k].field - 1).c_str();
        if (value != fields[k])
            return false;
    }
    return true;
}

void check_page(Report &report, const std::string &file, const TextRecord &record,
                const wp_page &page, PictureChecks &pictures)
{
    const auto line = [&](int key) { return record.values[key]->number; };
    check_drawn_text(report, file, line(kQuery), "query", page.query);
    if (page.ans < 1 || page.ans > 4)
        report.error(file, line(kAnswer),
                     "answer " + std::to_string(page.ans) + " is outside 1..4");
    if (page.timeout <= 0)
        report.error(file, line(kTimeout),
                     "time-out " + std::to_string(page.timeout) + " is not above 0");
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
    RecordFile lines;
    if (!read.ok || !read_record_file(file.c_str(), lines)) {
        report.error(index_name, index_line,
                     "word page file " + file + " cannot be read: " + refusal(read.said));
        return pages;
    }
    report.add_file(file);
    const RecordRules rules{kPageKeys, kPageKeyCount, kPageKeyCount, "a word page"};
    const std::vector<const TextRecord *> added = check_record_lines(report, file, lines, rules);
    bool agree = added.size() == read.pages.size();
    for (std::size_t i = 0; agree && i < added.size(); ++i) {
        agree = agrees(*added[i], read.pages[i]);
        if (!agree)
            break;
        check_page(report, file, *added[i], read.pages[i], pictures);
        pages.push_back({read.pages[i], added[i]->mark_line, added[i]->last_line});
    }
    if (!agree)
        report.error(file, 1,
                     "studycheck and the device's reader do not read the same word pages here "
                     "(" + std::to_string(added.size()) + " and " +
                         std::to_string(read.pages.size()) + "): its checks are not to be trusted");
    if (read.pages.empty())
        report.warning(index_name, index_line,
                       "word page file " + file + " holds no complete word page");
    return pages;
}

} // namespace studycheck
