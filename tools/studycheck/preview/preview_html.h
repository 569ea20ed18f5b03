// preview_html.h - the HTML pages of the preview: index.html, which opens
// with the summary and the problems grouped by cause (errors first, each
// cause once with the pages and lines where it stands, long lists folded),
// then the chapters; and one page per part of a chapter (at most
// kPartPages word pages): its overview, a grid of thumbnails numbered in
// text, each linking to its full-size PNG, then each page's problems.
// Plain HTML and CSS with relative links: no script, nothing from the
// network, so it opens from the folder in any browser. However many
// problems a data set has, the index shows at most kShownCauses causes and
// kShownPlaces places of each, and says how many more the report holds.
#ifndef TOOLS_STUDYCHECK_PREVIEW_HTML_H
#define TOOLS_STUDYCHECK_PREVIEW_HTML_H

#include "tools/study_checks/report.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace studycheck {

// Word pages on one HTML page of a chapter: 40 thumbnails keep every HTML
// page near forty images.
constexpr int kPartPages = 40;
// What the index and a page's entry show of many problems.
constexpr int kShownCauses = 100;
constexpr int kShownPlaces = 20;
constexpr int kShownPageProblems = 20;

// A problem as the preview shows it: the line studycheck printed for it,
// and its cause (its text, without file and line) to group it by.
struct ShownProblem {
    Severity severity;
    std::string line;
    std::string cause;
    LineNumber at = 0; // its line
};

struct PageEntry {
    int number;            // page-N.png
    std::string file;      // the word page file
    LineNumber first_line; // the line of its record mark
    bool written;          // page-N.png is this run's (drawn or kept)
    std::vector<ShownProblem> problems;
};

struct PartEntry {
    std::vector<PageEntry> pages;
};

struct ChapterEntry {
    int index;
    std::string title;
    std::string file;
    std::vector<PartEntry> parts;
    int64_t left_out = 0; // its word pages not drawn
    // When its file is a chapter's before it: "chapter N", whose pages it
    // shares (not drawn again), and the first HTML page of those.
    std::string same_as;
    std::string same_as_page;
};

// Problems that belong to no rendered page, by file.
struct FileEntry {
    std::string file;
    std::vector<ShownProblem> problems;
};

struct PreviewContent {
    std::string summary;
    std::string layout;             // the page layout the pages are drawn in
    std::vector<std::string> notes; // about the preview itself (no icon sheet, ...)
    std::vector<FileEntry> files;
    std::vector<ChapterEntry> chapters;
    int64_t chapters_not_listed = 0; // past the index's limit, their pages not drawn
};

// The name of a chapter's part (1-based): "chapter-C-P.html".
std::string part_page_name(int chapter_index, int part);
// The name of a word page's PNG: "page-N.png".
std::string page_png_name(int number);

// The problems of content grouped by cause: errors first, then warnings,
// each in the order its cause first appears.
struct Cause {
    Severity severity;
    std::string text;
    std::vector<std::string> places; // HTML, at most kShownPlaces
    int64_t count = 0;               // places in all
};
struct Causes {
    std::vector<Cause> list;
    // The anchor of a problem's cause in index.html ("cause-K"), or empty.
    std::string anchor(const ShownProblem &problem) const;

private:
    friend Causes group_causes(const PreviewContent &content);
    std::vector<std::pair<std::string, std::size_t>> sorted_; // key, place in list
};
Causes group_causes(const PreviewContent &content);

std::string index_html(const PreviewContent &content, const Causes &causes);
std::string part_html(const PreviewContent &content, const Causes &causes,
                      const ChapterEntry &chapter, int part);

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_PREVIEW_HTML_H
