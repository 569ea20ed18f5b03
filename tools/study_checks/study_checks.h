// study_checks.h - checking a data directory (the current directory) the
// way the device reads it: the chapter index in its key=value form
// (chapters.idx) and its tab-separated form (chapters.tsv), every word page
// file the key=value form names, and every picture a word page names
// (PATH/NAME in the data directory, PATH being the page's path=).
//
// Principles of operation
//   1. The device's readers, output captured. Each file is read by the
//      device's own reader (the quizdeck module built once more for this
//      tool, the BMP and JPEG readers), with what it prints held in memory
//      (device_readers.h): what the reader returns is what the device shows.
//   2. A second, independent scan. The same bytes are scanned again by
//      studycheck's own classification of lines and records
//      (record_lines.h, tsv_lines.h), which keeps what the reader drops:
//      line numbers, whole lengths, line ends, keys as written. The line
//      checks (record_checks.h) and the causes of a whole file
//      (file_causes.h) work on this scan, one line at a time.
//   3. The agreement check. The records of the scan are held against the
//      reader's, record by record; where they differ the report says the
//      checks of that file are not to be trusted, instead of passing a
//      drift between the two unseen.
//   4. The verdict: the author's reading (the scan: what was written)
//      against the device's view (the readers, the page layout, the
//      glyphs and pictures as drawn). Every difference the author did not
//      ask for is an error at the line where it starts: values cut, lines
//      dropped, characters drawn as boxes (controls, TAB, invisible
//      formatting, no glyph) at their column, pictures missing, refused or
//      over the page's texts. A warning is only for what the device shows
//      exactly as written but may not be meant. The data set as a whole is
//      judged the same way: no chapters.idx, no chapter shown, fewer
//      chapters shown than written, no word page shown, a chapter written
//      twice or sharing its word page file with another.
//   5. One run shows every problem. A fault of a whole file (byte order
//      mark, line ends, encoding) is told once, and the rest of the file is
//      still checked: as the device reads it, or, when its line ends are
//      wrong, as the author wrote it (file_causes.h). A fault of a picture
//      file is told once in full, and every other line that shows it
//      carries a short reference to that message (picture_checks.h).
//   6. The report (report.h) takes each problem at the file and line where
//      it starts, prints them in file order, escaped for the terminal, with
//      names made visible (visible_text.h), and lists at most kMostListed
//      of a file, counting the rest: memory stays bounded by the largest
//      line, picture and page, whatever the number of pages or problems
//      (pages are kept only for the preview).
//   7. The preview (preview.h, --render) draws the pages the readers
//      returned with the demo's page renderer, each page beside the
//      problems of its lines, references to faulty pictures included.
// The walk through the data set (study_walk.cpp) opens every file through
// the data folder (data_folder.h): confined to it, once, for reading only;
// a word page file named by several chapters is read and checked once.
#ifndef TOOLS_STUDY_CHECKS_STUDY_CHECKS_H
#define TOOLS_STUDY_CHECKS_STUDY_CHECKS_H

#include "content/quizdeck.h"
#include "tools/page_renderer/picture_cache.h"
#include "tools/study_checks/data_folder.h"
#include "tools/study_checks/report.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace studycheck {

// The names of the two forms of the chapter index in the data directory.
constexpr const char *kChapterIndex = "chapters.idx";
constexpr const char *kChapterTable = "chapters.tsv";

// Which forms of the chapter index the data directory holds: a name that is
// there, even as a link to nothing, is a file the author meant the device
// to read. Looked for once, by main, before anything is checked.
struct IndexFiles {
    bool index = false; // chapters.idx
    bool table = false; // chapters.tsv
    bool any() const { return index || table; }
};
IndexFiles find_index_files();

// The picture name a page is handed to the preview with in place of one
// that leads out of the data folder (or whose path= does). With or without
// the page's path before it ("/", "PATH//") it names a folder or nothing,
// which no loader takes for a picture: the slot is drawn as missing and
// nothing outside is read.
constexpr const char *kNeverOpened = "/";

// A word page as the device reads it (but for kNeverOpened), with the lines
// its record spans.
struct CheckedPage {
    wp_page page;
    LineNumber first_line;
    LineNumber last_line;
};

// The pages of one word page file, shared by every chapter that names it.
class PageList {
public:
    PageList() : pages_(std::make_shared<std::vector<CheckedPage>>()) {}
    explicit PageList(std::shared_ptr<const std::vector<CheckedPage>> pages)
        : pages_(std::move(pages))
    {
    }
    std::size_t size() const { return pages_->size(); }
    bool empty() const { return pages_->empty(); }
    const CheckedPage &operator[](std::size_t i) const { return (*pages_)[i]; }
    std::vector<CheckedPage>::const_iterator begin() const { return pages_->begin(); }
    std::vector<CheckedPage>::const_iterator end() const { return pages_->end(); }

private:
    std::shared_ptr<const std::vector<CheckedPage>> pages_;
};

struct CheckedChapter {
    wp_chapter chapter;
    // Kept for the preview only (check_study_data given a picture cache),
    // the first of the pages shown as far as the preview's budget goes;
    // empty when its file cannot be read.
    PageList pages;
    std::uint64_t shown = 0; // the pages the device shows in this chapter
};

struct StudySet {
    std::vector<CheckedChapter> chapters; // of chapters.idx, in index order
    // Counted in 64 bits: a small file named by many chapters adds up to
    // more pages than 32 bits hold.
    std::uint64_t word_pages = 0;
    std::uint64_t pictures = 0; // distinct picture files checked
};

// Checks everything in folder, adding each problem to report. keep, when
// not null, takes the pictures the checks decoded, for the preview
// (picture_checks.h), and the chapters keep their pages: keep_pages of them
// in all, the first in index order (a file named again shares the pages
// kept at its first chapter). Memory grows with the pages kept, never with
// the pages checked.
StudySet check_study_data(Report &report, const DataFolder &folder, const IndexFiles &indexes,
                          pages::PictureCache *keep = nullptr,
                          std::uint64_t keep_pages = UINT64_MAX);

} // namespace studycheck

#endif // TOOLS_STUDY_CHECKS_STUDY_CHECKS_H
