// Writing the preview's HTML pages.
#include "tools/studycheck/preview/preview_html.h"
#include "tools/terminal_text/terminal_text.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace studycheck {

namespace {

// The one style sheet, copied into the head of every page so each opens alone from the folder;
// error, warning and clean are the classes severity_class and the "No problems." paragraphs give,
// and .sheet and .page lay out part_html's thumbnail grid and its page entries.
const char kStyle[] =
    "body { font-family: sans-serif; margin: 1em; max-width: 76em; }\n"
    "img { max-width: 100%; height: auto; }\n"
    "li, p, h2, h3 { overflow-wrap: anywhere; }\n"
    ".page { display: flex; gap: 1em; margin: 1em 0; align-items: flex-start; }\n"
    ".page > a { flex: none; }\n"
    ".page img { border: 1px solid #888; width: 300px; }\n"
    ".page > div { min-width: 0; }\n"
    ".error { color: #b00; }\n.warning { color: #850; }\n.clean { color: #080; }\n"
    "nav { margin: 1em 0; }\n"
    ".sheet { display: grid; grid-template-columns: repeat(auto-fill, minmax(7.5em, 1fr));\n"
    "  gap: 0.6em; margin: 1em 0; }\n"
    ".sheet a { display: block; text-align: center; text-decoration: none;\n"
    "  font-size: 1.1em; font-weight: bold; color: #222; }\n"
    ".sheet img { display: block; width: 100%; border: 2px solid #888; }\n"
    ".sheet a.error img { border-color: #b00; }\n.sheet a.warning img { border-color: #c80; }\n";

// A line of the report as the page shows it: escaped as the report is on
// a terminal (terminal_text's one spelling), then HTML's own characters.
std::string html_text(const std::string &text)
{
    // Only &, <, > and the double quote are replaced, so the result fits element text and
    // double-quoted attribute values; a single quote passes through unchanged.
    const std::string line = terminal_text::shown(text);
    std::string out;
    // The escaped text is never shorter than the line, so its size is a lower bound for the
    // reserve.
    out.reserve(line.size());
    for (const char c : line) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Any severity other than kError maps to "warning"; the string serves both as a CSS class and, in
// index_html, as the visible label.
const char *severity_class(Severity s)
{
    return s == Severity::kError ? "error" : "warning";
}

std::string counted(int64_t n, const char *what)
{
    // Only exactly 1 takes the singular: counted(0, "error") gives "0 errors", and the plural is
    // formed by appending "s", so what must take a plain s.
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// A problem's text as the index shows it: cut after kShownText bytes, at
// the start of a UTF-8 sequence.
constexpr std::size_t kShownText = 300;
std::string shown_text(const std::string &text)
{
    // The limit counts raw bytes before escaping, so a 300-byte text full of '&' still shows whole
    // although its HTML is longer.
    if (text.size() <= kShownText)
        return html_text(text);
    std::size_t cut = kShownText;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) so no character is split: if a 3-byte
    // character starts at byte 299, text[300] is a continuation byte, cut ends at 299, and the
    // whole character is dropped. text[cut] is in range because the text is longer than kShownText
    // here.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return html_text(text.substr(0, cut)) + "&hellip;";
}

// Lists at most kShownPageProblems in the given order: 23 problems give 20 items and "and 3 more
// problems". A cause link is added only when anchor is non-empty, that is when the cause is among
// those index_html lists.
std::string problem_list(const std::vector<ShownProblem> &problems, const Causes &causes)
{
    if (problems.empty())
        return "<p class=\"clean\">No problems.</p>\n";
    std::string html = "<ul>\n";
    const std::size_t shown = std::min<std::size_t>(problems.size(), kShownPageProblems);
    for (std::size_t i = 0; i < shown; ++i) {
        const ShownProblem &p = problems[i];
        html +=
            std::string("<li class=\"") + severity_class(p.severity) + "\">" + shown_text(p.line);
        const std::string anchor = causes.anchor(p);
        if (!anchor.empty())
            html += " <a href=\"index.html#" + anchor + "\">(every place)</a>";
        html += "</li>\n";
    }
    if (problems.size() > shown)
        html += "<li>and " +
                counted(static_cast<int64_t>(problems.size() - shown), "more problem") +
                ": the report lists them all</li>\n";
    return html + "</ul>\n";
}

// "2 errors, 1 warning".
std::string tally(const std::vector<ShownProblem> &problems)
{
    int errors = 0, warnings = 0;
    // Every non-error counts as a warning, and both counts are always written, as in "0 errors, 1
    // warning".
    for (const ShownProblem &p : problems)
        (p.severity == Severity::kError ? errors : warnings) += 1;
    return counted(errors, "error") + ", " + counted(warnings, "warning");
}

std::string head(const std::string &title)
{
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           html_text(title) + "</title>\n<style>\n" + kStyle + "</style>\n</head>\n<body>\n";
}

std::string chapter_heading(const ChapterEntry &c)
{
    return "Chapter " + std::to_string(c.index) + ": " + html_text(c.title);
}

std::string cause_key(Severity severity, const std::string &cause)
{
    // The severity prefix keeps the same text as an error and as a warning under two separate
    // keys, so they group apart.
    return (severity == Severity::kError ? "e" : "w") + cause;
}

} // namespace

std::string part_page_name(int chapter_index, int part)
{
    return "chapter-" + std::to_string(chapter_index) + "-" + std::to_string(part) + ".html";
}

std::string page_png_name(int number)
{
    return "page-" + std::to_string(number) + ".png";
}

std::string Causes::anchor(const ShownProblem &problem) const
{
    const std::string key = cause_key(problem.severity, problem.cause);
    // Binary search over sorted_, which group_causes sorted by key; keys there are unique, so at
    // most one entry matches.
    const auto found = std::lower_bound(sorted_.begin(), sorted_.end(), key,
                                        [](const std::pair<std::string, std::size_t> &a,
                                           const std::string &k) { return a.first < k; });
    // found->second is the cause's position in list; a cause past the first kShownCauses has no
    // entry in index.html, so it gets no anchor.
    if (found == sorted_.end() || found->first != key || found->second >= kShownCauses)
        return "";
    // Position 0 gives "cause-1", the id index_html gives the first cause it lists (k + 1).
    return "cause-" + std::to_string(found->second + 1);
}

Causes group_causes(const PreviewContent &content)
{
    // The map merges problems of one key; order remembers first appearance, since the map itself
    // iterates alphabetically.
    std::map<std::string, Cause> by_key;
    std::vector<std::string> order; // keys by first appearance
    const auto add = [&](const ShownProblem &p, const std::string &place) {
        const std::string key = cause_key(p.severity, p.cause);
        auto found = by_key.find(key);
        if (found == by_key.end()) {
            found = by_key.emplace(key, Cause{p.severity, p.cause, {}, 0}).first;
            order.push_back(key);
        }
        Cause &c = found->second;
        // Places are capped at kShownPlaces while count goes on, so index_html can say how many
        // more there are: 25 problems give 20 places and count 25.
        if (c.places.size() < static_cast<std::size_t>(kShownPlaces))
            c.places.push_back(place);
        ++c.count;
    };
    // File-level problems are added before page problems, so within each severity their causes
    // come first.
    for (const FileEntry &f : content.files)
        for (const ShownProblem &p : f.problems)
            add(p, html_text(f.file) + " line " + std::to_string(p.at));
    for (const ChapterEntry &c : content.chapters)
        for (std::size_t part = 0; part < c.parts.size(); ++part)
            for (const PageEntry &page : c.parts[part].pages)
                for (const ShownProblem &p : page.problems)
                    add(p, "<a href=\"" + part_page_name(c.index, static_cast<int>(part) + 1) +
                               "#page-" + std::to_string(page.number) + "\">page " +
                               std::to_string(page.number) + "</a> (" + html_text(page.file) +
                               " line " + std::to_string(p.at) + ")");
    Causes causes;
    // Two passes over order, errors first and then warnings, each in first-appearance order;
    // sorted_ pairs each key with the position it is about to take in list.
    for (Severity severity : {Severity::kError, Severity::kWarning})
        for (const std::string &key : order)
            if (by_key.at(key).severity == severity) {
                causes.sorted_.push_back({key, causes.list.size()});
                // Each key occurs once in order, so each Cause is moved out of the map exactly
                // once.
                causes.list.push_back(std::move(by_key.at(key)));
            }
    // Sorted by key so that anchor can binary-search it.
    std::sort(causes.sorted_.begin(), causes.sorted_.end());
    return causes;
}

std::string index_html(const PreviewContent &content, const Causes &causes)
{
    std::string html = head("Study data preview") + "<h1>Study data preview</h1>\n<p>" +
                       html_text(content.summary) + "</p>\n";
    if (!content.layout.empty())
        html += "<p>" + html_text(content.layout) + "</p>\n";
    for (const std::string &note : content.notes)
        html += "<p class=\"warning\">" + html_text(note) + "</p>\n";

    // The problems first, one entry a cause, errors before warnings.
    html += "<h2 id=\"problems\">Problems</h2>\n";
    if (causes.list.empty()) {
        html += "<p class=\"clean\">No problems.</p>\n";
    } else {
        html += "<ol>\n";
        // Only the first kShownCauses are listed, under ids cause-1 to cause-N matching what
        // anchor returns.
        const std::size_t shown = std::min<std::size_t>(causes.list.size(), kShownCauses);
        for (std::size_t k = 0; k < shown; ++k) {
            const Cause &c = causes.list[k];
            html += "<li id=\"cause-" + std::to_string(k + 1) + "\"><span class=\"" +
                    severity_class(c.severity) + "\">" + severity_class(c.severity) + ": " +
                    shown_text(c.text) + "</span><br>" + counted(c.count, "place") + ": ";
            // Places are already HTML from group_causes, so they are joined without escaping.
            for (std::size_t i = 0; i < c.places.size(); ++i)
                html += (i == 0 ? "" : ", ") + c.places[i];
            // With count 25 and 20 places shown, this appends " and 5 more".
            if (c.count > static_cast<int64_t>(c.places.size()))
                html += " and " + std::to_string(c.count - static_cast<int64_t>(c.places.size())) +
                        " more";
            html += "</li>\n";
        }
        html += "</ol>\n";
        if (causes.list.size() > shown)
            html += "<p>And " +
                    counted(static_cast<int64_t>(causes.list.size() - shown), "more cause") +
                    ": the report lists every problem.</p>\n";
    }

    html += "<h2 id=\"chapters\">Chapters</h2>\n<ul>\n";
    for (const ChapterEntry &c : content.chapters) {
        // The page count includes pages left out, so it is the chapter's total, not only the pages
        // drawn.
        int64_t count = c.left_out;
        for (const PartEntry &part : c.parts)
            count += static_cast<int64_t>(part.pages.size());
        html += "<li id=\"chapter-" + std::to_string(c.index) + "\">" + chapter_heading(c) + " (" +
                html_text(c.file) + ", " + counted(count, "page");
        // One part gets a single "pages" link; several parts each get a link named by their first
        // and last page numbers, read with front and back, so each part is expected to hold at
        // least one page.
        if (c.parts.size() == 1) {
            html += "): <a href=\"" + part_page_name(c.index, 1) + "\">pages</a>";
        } else if (!c.parts.empty()) {
            html += "): pages";
            for (std::size_t part = 0; part < c.parts.size(); ++part) {
                const std::vector<PageEntry> &pages = c.parts[part].pages;
                html += std::string(part == 0 ? " " : ", ") + "<a href=\"" +
                        part_page_name(c.index, static_cast<int>(part) + 1) + "\">" +
                        std::to_string(pages.front().number) + "-" +
                        std::to_string(pages.back().number) + "</a>";
            }
        } else {
            // A chapter with no parts only closes the parenthesis.
            html += ")";
        }
        // A chapter sharing an earlier chapter's file links to that chapter's pages only when
        // same_as_page is set; the left-out note is shown only for chapters that do not share.
        if (!c.same_as.empty())
            html += ": the pages of " +
                    (c.same_as_page.empty()
                         ? c.same_as
                         : "<a href=\"" + c.same_as_page + "\">" + c.same_as + "</a>") +
                    ", which names the same file, not drawn again under this title";
        else if (c.left_out > 0)
            html += " <span class=\"warning\">(" + counted(c.left_out, "page") +
                    " not drawn: past the preview's limit)</span>";
        html += "</li>\n";
    }
    // Chapters past the index's limit are not named, only counted.
    if (content.chapters_not_listed > 0)
        html += "<li><span class=\"warning\">And " +
                counted(content.chapters_not_listed, "more chapter") +
                ", not listed: past the preview's limit</span></li>\n";
    return html + "</ul>\n</body>\n</html>\n";
}

std::string part_html(const PreviewContent &content, const Causes &causes,
                      const ChapterEntry &chapter, int part)
{
    // part is 1-based and must lie between 1 and the chapter's part count, as it indexes parts
    // directly.
    const PartEntry &entry = chapter.parts[static_cast<std::size_t>(part) - 1];
    const int parts = static_cast<int>(chapter.parts.size());
    std::string nav = "<nav><a href=\"index.html\">Summary and problems</a>";
    // Previous and next links appear only where such a part exists; the same nav is placed at the
    // top and at the bottom of the page.
    if (part > 1)
        nav += " | <a href=\"" + part_page_name(chapter.index, part - 1) + "\">previous pages</a>";
    if (part < parts)
        nav += " | <a href=\"" + part_page_name(chapter.index, part + 1) + "\">next pages</a>";
    nav += "</nav>\n";

    std::string html = head("Chapter " + std::to_string(chapter.index) + " - study data preview") +
                       nav + "<h1>" + chapter_heading(chapter) + "</h1>\n<p>" +
                       html_text(content.summary) + "</p>\n";
    // The overview: every page of the part small, numbered in text, each
    // framed in the colour of its worst problem and linking to its picture.
    html += "<div class=\"sheet\">\n";
    for (const PageEntry &p : entry.pages) {
        const std::string number = std::to_string(p.number);
        std::string mark;
        // The mark starts at the first problem's severity and is overwritten by any error:
        // warning, error, warning yields "error"; a page without problems gets no class.
        for (const ShownProblem &problem : p.problems)
            if (mark.empty() || problem.severity == Severity::kError)
                mark = severity_class(problem.severity);
        // Without a written PNG the thumbnail holds only the number and links to the page's own
        // entry below, not to a missing picture.
        const std::string target = p.written ? page_png_name(p.number) : "#page-" + number;
        html +=
            "<a href=\"" + target + "\"" + (mark.empty() ? "" : " class=\"" + mark + "\"") + ">";
        if (p.written)
            html += "<img src=\"" + page_png_name(p.number) + "\" alt=\"page " + number + "\">";
        html += number + "</a>\n";
    }
    html += "</div>\n";
    // The second pass writes the page-N entries targeted by the thumbnails above and by the place
    // links group_causes builds.
    for (const PageEntry &p : entry.pages) {
        const std::string number = std::to_string(p.number);
        html += "<div class=\"page\" id=\"page-" + number + "\">\n<div>\n<h3>";
        html += p.written ? "<a href=\"" + page_png_name(p.number) + "\">Page " + number + "</a>"
                          : "Page " + number;
        html += ": " + html_text(p.file) + " line " + std::to_string(p.first_line) + "</h3>\n";
        if (!p.written)
            html += "<p class=\"error\">Its picture could not be written.</p>\n";
        if (!p.problems.empty())
            html += "<p>" + tally(p.problems) + "</p>\n";
        html += problem_list(p.problems, causes) + "</div>\n</div>\n";
    }
    return html + nav + "</body>\n</html>\n";
}

} // namespace studycheck
