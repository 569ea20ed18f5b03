// Writing the preview's HTML pages.
#include "tools/studycheck/preview/preview_html.h"

#include <cstdio>

namespace studycheck {

namespace {

const char kStyle[] =
    "body { font-family: sans-serif; margin: 1em; max-width: 76em; }\n"
    "img { max-width: 100%; height: auto; }\n"
    "li, p, h2, h3 { overflow-wrap: anywhere; }\n"
    ".page { display: flex; gap: 1em; margin: 1em 0; align-items: flex-start; }\n"
    ".page > a { flex: none; }\n"
    ".page img { border: 1px solid #888; width: 300px; }\n"
    ".page > div { min-width: 0; }\n"
    ".error { color: #b00; }\n.warning { color: #850; }\n.clean { color: #080; }\n"
    "nav { margin: 1em 0; }\n";

// Bytes that may not go into the page as they are: HTML's own characters,
// control characters and bytes that are not UTF-8 are shown escaped.
std::string html_text(const std::string &text)
{
    std::string out;
    const auto hex = [&](unsigned char c) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
        out += buffer;
    };
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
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
                if (c < 0x20 || c == 0x7F)
                    hex(c);
                else
                    out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // A whole, shortest-form UTF-8 sequence goes through as it is.
        const int length = c >= 0xF0 && c <= 0xF4  ? 4
                           : c >= 0xE0             ? 3
                           : c >= 0xC2 && c < 0xE0 ? 2
                                                   : 0;
        bool whole = length > 0 && i + length <= text.size() && c < 0xF5;
        for (int k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (whole && length == 3) {
            const unsigned char d = static_cast<unsigned char>(text[i + 1]);
            whole = !(c == 0xE0 && d < 0xA0) && !(c == 0xED && d >= 0xA0);
        }
        if (whole && length == 4) {
            const unsigned char d = static_cast<unsigned char>(text[i + 1]);
            whole = !(c == 0xF0 && d < 0x90) && !(c == 0xF4 && d >= 0x90);
        }
        if (!whole) {
            hex(c);
            ++i;
            continue;
        }
        out.append(text, i, length);
        i += length;
    }
    return out;
}

const char *severity_class(Severity s)
{
    return s == Severity::kError ? "error" : "warning";
}

std::string problem_list(const std::vector<ShownProblem> &problems)
{
    if (problems.empty())
        return "<p class=\"clean\">No problems.</p>\n";
    std::string html = "<ul>\n";
    for (const ShownProblem &p : problems)
        html += std::string("<li class=\"") + severity_class(p.severity) + "\">" +
                html_text(p.line) + "</li>\n";
    return html + "</ul>\n";
}

// "2 errors, 1 warning".
std::string tally(const std::vector<ShownProblem> &problems)
{
    int errors = 0, warnings = 0;
    for (const ShownProblem &p : problems)
        (p.severity == Severity::kError ? errors : warnings) += 1;
    const auto counted = [](int n, const char *what) {
        return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
    };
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

std::string file_anchor(std::size_t k)
{
    return "file-" + std::to_string(k + 1);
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

std::string sheet_png_name(int chapter_index, int part)
{
    return "chapter-" + std::to_string(chapter_index) + "-" + std::to_string(part) + ".png";
}

std::string index_html(const PreviewContent &content)
{
    std::string html = head("Study data preview") + "<h1>Study data preview</h1>\n<p>" +
                       html_text(content.summary) + "</p>\n";
    for (const std::string &note : content.notes)
        html += "<p class=\"warning\">" + html_text(note) + "</p>\n";

    // What has problems, first, each linking to its entry.
    std::string listed;
    for (std::size_t k = 0; k < content.files.size(); ++k)
        if (!content.files[k].problems.empty())
            listed += "<li><a href=\"#" + file_anchor(k) + "\">" +
                      html_text(content.files[k].file) +
                      "</a>: " + tally(content.files[k].problems) + "</li>\n";
    // A page's problems are shown under its link too: most are read here.
    for (const ChapterEntry &c : content.chapters)
        for (std::size_t part = 0; part < c.parts.size(); ++part)
            for (const PageEntry &p : c.parts[part].pages)
                if (!p.problems.empty())
                    listed += "<li><a href=\"" +
                              part_page_name(c.index, static_cast<int>(part) + 1) + "#page-" +
                              std::to_string(p.number) + "\">Page " + std::to_string(p.number) +
                              "</a> (" + html_text(p.file) + " line " +
                              std::to_string(p.first_line) + "): " + tally(p.problems) +
                              problem_list(p.problems) + "</li>\n";
    html += "<h2 id=\"problems\">Problems</h2>\n";
    html +=
        listed.empty() ? "<p class=\"clean\">No problems.</p>\n" : "<ul>\n" + listed + "</ul>\n";

    html += "<h2 id=\"chapters\">Chapters</h2>\n<ul>\n";
    for (const ChapterEntry &c : content.chapters) {
        int count = 0;
        for (const PartEntry &part : c.parts)
            count += static_cast<int>(part.pages.size());
        html += "<li id=\"chapter-" + std::to_string(c.index) + "\">" + chapter_heading(c) + " (" +
                html_text(c.file) + ", " + std::to_string(count) +
                (count == 1 ? " page" : " pages");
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
            html += ")";
        }
        html += "</li>\n";
    }
    html += "</ul>\n";

    html += "<h2 id=\"files\">Problems outside the pages</h2>\n";
    bool any = false;
    for (std::size_t k = 0; k < content.files.size(); ++k) {
        if (content.files[k].problems.empty())
            continue;
        any = true;
        html += "<h3 id=\"" + file_anchor(k) + "\">" + html_text(content.files[k].file) +
                "</h3>\n" + problem_list(content.files[k].problems);
    }
    if (!any)
        html += "<p class=\"clean\">No problems.</p>\n";
    return html + "</body>\n</html>\n";
}

std::string part_html(const PreviewContent &content, const ChapterEntry &chapter, int part)
{
    const PartEntry &entry = chapter.parts[static_cast<std::size_t>(part) - 1];
    const int parts = static_cast<int>(chapter.parts.size());
    std::string nav = "<nav><a href=\"index.html\">Summary and problems</a>";
    if (part > 1)
        nav += " | <a href=\"" + part_page_name(chapter.index, part - 1) + "\">previous pages</a>";
    if (part < parts)
        nav += " | <a href=\"" + part_page_name(chapter.index, part + 1) + "\">next pages</a>";
    nav += "</nav>\n";

    std::string html = head("Chapter " + std::to_string(chapter.index) + " - study data preview") +
                       nav + "<h1>" + chapter_heading(chapter) + "</h1>\n<p>" +
                       html_text(content.summary) + "</p>\n";
    if (!entry.sheet.empty())
        html += "<p><img src=\"" + entry.sheet + "\" alt=\"overview of these pages\"></p>\n";
    for (const PageEntry &p : entry.pages) {
        const std::string number = std::to_string(p.number);
        html += "<div class=\"page\" id=\"page-" + number + "\">\n";
        if (p.written)
            html += "<a href=\"" + page_png_name(p.number) + "\"><img src=\"" +
                    page_png_name(p.number) + "\" alt=\"page " + number + "\"></a>\n";
        html += "<div>\n<h3>Page " + number + ": " + html_text(p.file) + " line " +
                std::to_string(p.first_line) + "</h3>\n";
        if (!p.written)
            html += "<p class=\"error\">Its picture could not be written.</p>\n";
        html += problem_list(p.problems) + "</div>\n</div>\n";
    }
    return html + nav + "</body>\n</html>\n";
}

} // namespace studycheck
