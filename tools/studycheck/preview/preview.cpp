// Rendering the pages, the overview sheets and the HTML pages of a preview.
#include "tools/studycheck/preview/preview.h"

#include "tools/page_renderer/icon_sheet.h"
#include "tools/page_renderer/overview.h"
#include "tools/page_renderer/page_png.h"
#include "tools/page_renderer/page_renderer.h"
#include "tools/studycheck/check/data_pictures.h"
#include "tools/studycheck/preview/preview_files.h"
#include "tools/studycheck/preview/preview_html.h"
#include "gx/dibfile/dibfile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>
#include <unistd.h>

namespace studycheck {

namespace {

constexpr int kSheetColumns = 8;
constexpr int kSheetShrink = 4;
constexpr LineNumber kAllLines = INT64_MAX;

// The problems of file that lie in lines first..last.
std::vector<ShownProblem> problems_in(const Report &report, const std::string &file,
                                      LineNumber first, LineNumber last)
{
    std::vector<ShownProblem> shown;
    for (const Problem &p : report.problems_between(file, first, last))
        shown.push_back({p.severity, format_problem(report.shown(file), p)});
    return shown;
}

void append(std::vector<ShownProblem> &to, const std::vector<ShownProblem> &more)
{
    to.insert(to.end(), more.begin(), more.end());
}

class Progress {
public:
    explicit Progress(int total) : total_(total), shown_(isatty(STDERR_FILENO) == 1) {}
    ~Progress()
    {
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

// The lines of a word page file outside the pages the reader takes from it.
std::vector<ShownProblem> outside_pages(const Report &report, const CheckedChapter &c)
{
    std::vector<ShownProblem> shown;
    LineNumber from = 0;
    for (const CheckedPage &p : c.pages) {
        append(shown, problems_in(report, c.chapter.file, from, p.first_line - 1));
        from = p.last_line + 1;
    }
    append(shown, problems_in(report, c.chapter.file, from, kAllLines));
    return shown;
}

class PreviewWriter {
public:
    PreviewWriter(const StudySet &set, const Report &report, const DataFolder &folder,
                  pages::PictureCache &pictures, OutputDir &out)
        : set_(set), report_(report), out_(out), files_(out), progress_(set.word_pages),
          icons_(open_data_icons(folder)), pictures_(pictures)
    {
    }
    ~PreviewWriter() { gx_imagelist_close(icons_); }
    PreviewWriter(const PreviewWriter &) = delete;
    PreviewWriter &operator=(const PreviewWriter &) = delete;

    bool write(const std::string &summary);

private:
    bool write_file(const std::string &name, gx_dc *dc);
    // A page: png is its encoding's buffer, kept from page to page.
    bool write_file(const std::string &name, const pages::ScreenPixels &pixels, std::string &png);
    bool write_file(const std::string &name, const std::string &text);
    PartEntry render_part(const CheckedChapter &c, int first, int count);

    const StudySet &set_;
    const Report &report_;
    OutputDir &out_;
    PreviewFiles files_;
    Progress progress_;
    gx_imagelist *icons_;
    pages::PictureCache &pictures_;
    int number_ = 0;
    bool ok_ = true;
};

bool PreviewWriter::write_file(const std::string &name, gx_dc *dc)
{
    if (dc == nullptr) {
        std::fprintf(stderr, "studycheck: out of memory for %s\n", name.c_str());
    } else if (out_.write_png(name, dc)) {
        files_.wrote(name);
        return true;
    } else {
        std::fprintf(stderr, "studycheck: %s\n", out_.error().c_str());
    }
    ok_ = false;
    return false;
}

bool PreviewWriter::write_file(const std::string &name, const pages::ScreenPixels &pixels,
                               std::string &png)
{
    if (!pages::encode_page_png(pixels, png)) {
        std::fprintf(stderr, "studycheck: out of memory for %s\n", name.c_str());
        ok_ = false;
        return false;
    }
    return write_file(name, png);
}

bool PreviewWriter::write_file(const std::string &name, const std::string &text)
{
    if (out_.write_text(name, text)) {
        files_.wrote(name);
        return true;
    }
    std::fprintf(stderr, "studycheck: %s\n", out_.error().c_str());
    ok_ = false;
    return false;
}

PartEntry PreviewWriter::render_part(const CheckedChapter &c, int first, int count)
{
    PartEntry part;
    const int part_number = first / kPartPages + 1;
    pages::OverviewSheet sheet(count, kSheetColumns, kSheetShrink);
    for (int i = 0; i < count; ++i) {
        const CheckedPage &p = c.pages[first + i];
        ++number_;
        const int total = static_cast<int>(std::min<std::uint64_t>(set_.word_pages, INT32_MAX));
        pages::PageRequest request{&c.chapter, &p.page, number_, total, "", icons_};
        request.pictures = &pictures_;
        gx_dc *screen = pages::render_page(request);
        const pages::ScreenPixels pixels = pages::screen_pixels(screen);
        gx_bmp_close(screen);
        std::string png;
        const bool written = write_file(page_png_name(number_), pixels, png);
        sheet.add(i, pixels);
        progress_.step();
        part.pages.push_back({number_, c.chapter.file, p.first_line, written,
                              problems_in(report_, c.chapter.file, p.first_line, p.last_line)});
    }
    const std::string name = sheet_png_name(c.chapter.index, part_number);
    if (write_file(name, sheet.ok() ? sheet.sheet() : nullptr))
        part.sheet = name;
    return part;
}

bool PreviewWriter::write(const std::string &summary)
{
    PreviewContent content;
    content.summary = summary;
    if (icons_ == nullptr)
        content.notes.push_back(
            std::string("The data folder holds no icon sheet ") + pages::kIconSheetName +
            " that can be cut into " + std::to_string(pages::kIconSize) + " x " +
            std::to_string(pages::kIconSize) + " icons: the pages are drawn without icons.");
    for (const char *file : {kChapterIndex, kChapterTable})
        content.files.push_back({file, problems_in(report_, file, 0, kAllLines)});

    std::set<std::string> listed; // word page files whose other lines are listed
    for (const CheckedChapter &c : set_.chapters) {
        const std::string file = c.chapter.file;
        if (!file.empty() && listed.insert(file).second)
            content.files.push_back({file, outside_pages(report_, c)});
        ChapterEntry chapter{c.chapter.index, c.chapter.title, file, {}};
        const int count = static_cast<int>(c.pages.size());
        for (int first = 0; first < count; first += kPartPages)
            chapter.parts.push_back(render_part(c, first, std::min(kPartPages, count - first)));
        content.chapters.push_back(std::move(chapter));
    }

    for (const ChapterEntry &chapter : content.chapters)
        for (std::size_t part = 1; part <= chapter.parts.size(); ++part)
            write_file(part_page_name(chapter.index, static_cast<int>(part)),
                       part_html(content, chapter, static_cast<int>(part)));
    write_file("index.html", index_html(content));
    if (!files_.finish()) {
        std::fprintf(stderr, "studycheck: %s\n", out_.error().c_str());
        ok_ = false;
    }
    return ok_;
}

} // namespace

bool write_preview(const StudySet &set, const Report &report, const std::string &summary,
                   const DataFolder &folder, pages::PictureCache &pictures, OutputDir &out)
{
    PreviewWriter writer(set, report, folder, pictures, out);
    return writer.write(summary);
}

} // namespace studycheck
