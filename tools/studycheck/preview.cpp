// Rendering the pages, the overview sheets and the HTML index.
#include "tools/studycheck/preview.h"

#include "tools/page_renderer/overview.h"
#include "tools/page_renderer/page_renderer.h"
#include "gx/dibfile/dibfile.h"
#include "tools/picture_facts/picture_facts.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <unistd.h>

namespace studycheck {

namespace {

// Each chapter's pages go on sheets of up to 40, laid out in 8 columns (5 rows when a sheet is
// full); kSheetShrink is passed to OverviewSheet with the column count.
constexpr int kSheetPages = 40;
constexpr int kSheetColumns = 8;
constexpr int kSheetShrink = 4;

// Escapes the characters that are special in HTML text and quoted attributes, and drops carriage
// returns: "a<b\r" becomes "a&lt;b".
std::string escaped(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\r': break;
        default: out += c;
        }
    }
    return out;
}

std::string page_file(int number)
{
    // Page numbers run across chapters, so two chapters never give the same name.
    return "page-" + std::to_string(number) + ".png";
}

std::string sheet_file(const wp_chapter &chapter, int sheet)
{
    // Sheets are numbered from 1 within each chapter: chapter 3's second sheet is chapter-3-2.png.
    return "chapter-" + std::to_string(chapter.index) + "-" + std::to_string(sheet) + ".png";
}

std::string problem_list(const std::vector<std::string> &lines)
{
    // An empty list gives a single "No problems." line, styled by the clean class.
    if (lines.empty())
        return "<p class=\"clean\">No problems.</p>\n";
    std::string html = "<ul>\n";
    for (const std::string &line : lines)
        html += "<li>" + escaped(line) + "</li>\n";
    return html + "</ul>\n";
}

// The problems of file that lie in lines first..last.
std::vector<std::string> problems_in(const Report &report, const std::string &file, int first,
                                     int last)
{
    std::vector<std::string> lines;
    // The range is inclusive at both ends, and each problem is formatted with the file's shown
    // name.
    for (const Problem &p : report.problems_of(file))
        if (p.line >= first && p.line <= last)
            lines.push_back(format_problem(report.shown(file), p));
    return lines;
}

class Progress {
public:
    // The progress line is shown only when standard error is a terminal, so redirected output gets
    // no carriage returns.
    explicit Progress(int total) : total_(total), shown_(isatty(STDERR_FILENO) == 1) {}
    ~Progress()
    {
        // Ends the line that \r kept overwriting, once anything has been printed.
        if (shown_ && done_ > 0)
            std::fputc('\n', stderr);
    }
    void step()
    {
        ++done_;
        if (shown_)
            std::fprintf(stderr, "\rrendering page %d of %d", done_, total_);
    }

private:
    int total_;
    bool shown_;
    int done_ = 0;
};

} // namespace

bool write_preview(const StudySet &set, const Report &report, const std::string &summary,
                   OutputDir &out)
{
    std::string body;
    // Problems outside any rendered page: the chapter index, and lines of
    // word page files that belong to no page the reader adds.
    std::vector<std::string> general;
    std::set<std::string> listed; // word page files whose problems are in general
    for (const char *file : {kChapterIndex, kChapterTable})
        for (const std::string &line : problems_in(report, file, 0, 1 << 30))
            general.push_back(line);

    // The total is the set's word page count, which is also given to each PageRequest.
    Progress progress(set.word_pages);
    int number = 0;
    bool ok = true;
    std::string chapters_html;
    for (const CheckedChapter &c : set.chapters) {
        const std::string title = c.chapter.title;
        chapters_html += "<h2>Chapter " + std::to_string(c.chapter.index) + ": " + escaped(title) +
                         "</h2>\n";
        const std::string file = c.chapter.file;
        // The lines of the word page file outside its pages, listed once
        // however many chapters name the file.
        if (!file.empty() && listed.insert(file).second) {
            int from = 0;
            for (const CheckedPage &p : c.pages) {
                for (const std::string &line : problems_in(report, file, from, p.first_line - 1))
                    general.push_back(line);
                from = p.last_line + 1;
            }
            for (const std::string &line : problems_in(report, file, from, 1 << 30))
                general.push_back(line);
        }

        const int count = static_cast<int>(c.pages.size());
        std::string sheets_html, pages_html;
        // Splits a chapter's pages into sheets of at most kSheetPages: 90 pages give sheets of 40,
        // 40 and 10.
        for (int first = 0; first < count; first += kSheetPages) {
            const int on_sheet = std::min(kSheetPages, count - first);
            pages::OverviewSheet sheet(on_sheet, kSheetColumns, kSheetShrink);
            for (int i = 0; i < on_sheet; ++i) {
                const CheckedPage &p = c.pages[first + i];
                // number is shared by all chapters and is raised before the request, so the first
                // page is 1.
                ++number;
                pages::PageRequest request{&c.chapter, &p.page, number, set.word_pages, "", nullptr};
                // libjpeg's warnings were reported with their pictures.
                picture_facts::CapturedStderr quiet;
                gx_dc *screen = pages::render_page(request);
                quiet.text();
                // A failed page is reported and marks the preview as failed, but rendering goes on
                // so the rest of the preview is still written.
                if (screen == nullptr || !out.write_png(page_file(number), screen)) {
                    std::fprintf(stderr, "studycheck: %s\n",
                                 screen == nullptr ? "out of memory rendering a page"
                                                   : out.error().c_str());
                    ok = false;
                }
                sheet.add(i, screen);
                gx_bmp_close(screen);
                progress.step();
                // Each page gets an anchor id page-N and its image shown 300 pixels wide, next to
                // the problems that lie within its lines.
                pages_html += "<div class=\"page\" id=\"page-" + std::to_string(number) +
                              "\">\n<img src=\"" + page_file(number) + "\" width=\"300\" alt=\"page " +
                              std::to_string(number) + "\">\n<div>\n<h3>Page " +
                              std::to_string(number) + ": " + escaped(file) + " line " +
                              std::to_string(p.first_line) + "</h3>\n" +
                              problem_list(problems_in(report, file, p.first_line, p.last_line)) +
                              "</div>\n</div>\n";
            }
            // first / kSheetPages + 1 numbers the sheets 1, 2, ... within the chapter.
            const std::string name = sheet_file(c.chapter, first / kSheetPages + 1);
            if (!sheet.ok() || !out.write_png(name, sheet.sheet())) {
                std::fprintf(stderr, "studycheck: %s\n",
                             sheet.ok() ? out.error().c_str() : "out of memory for an overview sheet");
                ok = false;
            }
            sheets_html += "<p><img src=\"" + name + "\" alt=\"overview of chapter " +
                           std::to_string(c.chapter.index) + "\"></p>\n";
        }
        // A chapter's sheets come before the pages they sum up.
        chapters_html += sheets_html + pages_html;
    }

    // One self-contained file with inline style and relative image names, so the folder can be
    // opened or moved as it is.
    std::string html = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                       "<title>Study data preview</title>\n<style>\n"
                       "body { font-family: sans-serif; }\n"
                       ".page { display: flex; gap: 1em; margin: 1em 0; }\n"
                       ".page img { border: 1px solid #888; }\n"
                       ".clean { color: #080; }\n</style>\n</head>\n<body>\n"
                       "<h1>Study data preview</h1>\n<p>" +
                       escaped(summary) + "</p>\n<h2>Problems outside the pages</h2>\n" +
                       problem_list(general) + chapters_html + "</body>\n</html>\n";
    // index.html is written last, after the images it links to.
    if (!out.write_text("index.html", html)) {
        std::fprintf(stderr, "studycheck: %s\n", out.error().c_str());
        ok = false;
    }
    // False when any page, sheet or the index failed, each failure already reported on standard
    // error.
    return ok;
}

} // namespace studycheck
