// preview_html.h - the HTML pages of the preview: index.html, which opens
// with the summary and the list of what has problems, each item linking to
// its entry, then the chapters; and one page per part of a chapter (at most
// kPartPages word pages and their overview sheet), each word page a
// thumbnail that links to its full-size PNG with its problems beside it.
// Plain HTML and CSS with relative links: no script, nothing from the
// network, so it opens from the folder in any browser.
#ifndef TOOLS_STUDYCHECK_PREVIEW_HTML_H
#define TOOLS_STUDYCHECK_PREVIEW_HTML_H

#include "tools/studycheck/check/report.h"

#include <string>
#include <vector>

namespace studycheck {

// Word pages on one HTML page of a chapter, and on its overview sheet: 40
// thumbnails and a sheet keep every HTML page near forty images.
constexpr int kPartPages = 40;

// A problem as the preview shows it: the line studycheck printed for it.
struct ShownProblem {
    Severity severity;
    std::string line;
};

struct PageEntry {
    int number;            // page-N.png
    std::string file;      // the word page file
    LineNumber first_line; // the line of its record mark
    bool written;          // page-N.png was written by this run
    std::vector<ShownProblem> problems;
};

struct PartEntry {
    std::string sheet; // its overview sheet, empty when not written
    std::vector<PageEntry> pages;
};

struct ChapterEntry {
    int index;
    std::string title;
    std::string file;
    std::vector<PartEntry> parts;
};

// Problems that belong to no rendered page, by file.
struct FileEntry {
    std::string file;
    std::vector<ShownProblem> problems;
};

struct PreviewContent {
    std::string summary;
    std::vector<std::string> notes; // about the preview itself (no icon sheet, ...)
    std::vector<FileEntry> files;
    std::vector<ChapterEntry> chapters;
};

// The name of a chapter's part (1-based): "chapter-C-P.html".
std::string part_page_name(int chapter_index, int part);
// The name of a word page's PNG: "page-N.png".
std::string page_png_name(int number);
// The name of a chapter's overview sheet (1-based): "chapter-C-P.png".
std::string sheet_png_name(int chapter_index, int part);

std::string index_html(const PreviewContent &content);
std::string part_html(const PreviewContent &content, const ChapterEntry &chapter, int part);

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_PREVIEW_HTML_H
