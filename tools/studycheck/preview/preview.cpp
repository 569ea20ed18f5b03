// Drawing the pages of a preview that changed, and writing the HTML pages.
#include "tools/studycheck/preview/preview.h"
#include "tools/terminal_text/terminal_text.h"

#include "tools/page_layout/fit_hint.h"
#include "tools/page_renderer/icon_sheet.h"
#include "tools/page_renderer/page_png.h"
#include "tools/page_renderer/page_renderer.h"
#include "tools/study_checks/data_pictures.h"
#include "tools/studycheck/preview/page_digest.h"
#include "tools/studycheck/preview/page_encoder.h"
#include "tools/studycheck/preview/page_manifest.h"
#include "tools/studycheck/preview/preview_files.h"
#include "tools/studycheck/preview/preview_html.h"
#include "gx/dibfile/dibfile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <unistd.h>

namespace studycheck {

namespace {

constexpr LineNumber kAllLines = INT64_MAX;

// The problems of file that lie in lines first..last.
std::vector<ShownProblem> problems_in(const Report &report, const std::string &file,
                                      LineNumber first, LineNumber last)
{
    std::vector<ShownProblem> shown;
    for (const Problem &p : report.problems_between(file, first, last))
        shown.push_back({p.severity, format_problem(report.shown(file), p), p.text, p.line});
    return shown;
}

void append(std::vector<ShownProblem> &to, const std::vector<ShownProblem> &more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// "rendering page N of M" on standard error while pages are drawn, M the
// pages this run draws; nothing when standard error is not a terminal.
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

// The lines of a word page file outside the pages the reader takes from it
// that are kept for drawing.
std::vector<ShownProblem> outside_pages(const Report &report, const CheckedChapter &c)
{
    std::vector<ShownProblem> shown;
    LineNumber from = 0;
    for (const CheckedPage &p : c.pages) {
        append(shown, problems_in(report, c.chapter.file, from, p.first_line - 1));
        from = p.last_line + 1;
    }
    // Past the pages kept: lines outside the pages, and pages not drawn.
    append(shown, problems_in(report, c.chapter.file, from, kAllLines));
    return shown;
}

// A page to draw: its number, and what it is drawn from.
struct PageJob {
    const CheckedChapter *chapter;
    const CheckedPage *page;
    int number;
    std::string digest;
};

class PreviewWriter {
public:
    PreviewWriter(const StudySet &set, const Report &report, const DataFolder &folder,
                  pages::PictureCache &pictures, OutputDir &out)
        : set_(set), report_(report), out_(out), files_(out), manifest_(out),
          icons_(open_data_icons(folder)), pictures_(pictures)
    {
    }
    ~PreviewWriter() { gx_imagelist_close(icons_); }
    PreviewWriter(const PreviewWriter &) = delete;
    PreviewWriter &operator=(const PreviewWriter &) = delete;

    bool write(const std::string &summary, int jobs);

private:
    // Lists every chapter's pages up to the limit, with their digests.
    void list_pages(PreviewContent &content);
    bool draw_pages(int jobs);
    bool write_page(PageJob &job, const PageEncoder::Result &encoded);
    bool write_file(const std::string &name, const std::string &text);
    // An HTML page: left as it is when it holds text already.
    bool write_html(const std::string &name, const std::string &text);
    // Says why the run ends; false.
    bool stop(const std::string &why);
    // The page count the page's counter shows ("N / TOTAL"), within an int.
    int page_total() const
    {
        return static_cast<int>(std::min<std::uint64_t>(set_.word_pages, INT32_MAX));
    }

    const StudySet &set_;
    const Report &report_;
    OutputDir &out_;
    PreviewFiles files_;
    PageManifest manifest_;
    gx_imagelist *icons_;
    pages::PictureCache &pictures_;
    std::vector<PageJob> to_draw_;
    int64_t drawn_ = 0; // pages listed to draw or keep
};

bool PreviewWriter::stop(const std::string &why)
{
    terminal_text::print_line(stderr, "studycheck", why);
    return false;
}

bool PreviewWriter::write_file(const std::string &name, const std::string &text)
{
    if (!out_.write_text(name, text))
        return stop(out_.error());
    files_.wrote(name);
    return true;
}

bool PreviewWriter::write_html(const std::string &name, const std::string &text)
{
    std::string held;
    if (out_.read_text(name, held, text.size()) && held == text) {
        files_.wrote(name);
        return true;
    }
    return write_file(name, text);
}

void PreviewWriter::list_pages(PreviewContent &content)
{
    PageDigests digests(pictures_, icons_);
    int64_t number = 0;
    std::map<std::string, std::size_t> drawn_for; // word page file: its chapter's entry
    for (const CheckedChapter &c : set_.chapters) {
        if (content.chapters.size() == static_cast<std::size_t>(kMaxPreviewChapters)) {
            ++content.chapters_not_listed;
            continue;
        }
        const std::string file = c.chapter.file;
        ChapterEntry chapter{c.chapter.index, c.chapter.title, file, {}, 0, "", ""};
        const int64_t count = static_cast<int64_t>(std::min<std::uint64_t>(c.shown, INT64_MAX));
        // A file named again shows the pages of its first chapter, under
        // another title: drawn once, so that pages drawn grow with the
        // records of the data set, not with the times they are named.
        const auto first = file.empty() ? drawn_for.end() : drawn_for.find(file);
        if (first != drawn_for.end()) {
            const ChapterEntry &shown = content.chapters[first->second];
            chapter.left_out = count;
            chapter.same_as = "chapter " + std::to_string(shown.index);
            if (!shown.parts.empty())
                chapter.same_as_page = part_page_name(shown.index, 1);
            number += count;
            content.chapters.push_back(std::move(chapter));
            continue;
        }
        if (!file.empty()) {
            drawn_for[file] = content.chapters.size();
            content.files.push_back({file, outside_pages(report_, c)});
        }
        // Page numbers stay within an int: pages past that are left out too.
        const int64_t room = std::min<int64_t>(kMaxPreviewPages - drawn_, INT32_MAX - number);
        const int64_t drawn = std::max<int64_t>(
            0, std::min({count, room, static_cast<int64_t>(c.pages.size())}));
        chapter.left_out = count - drawn;
        for (int64_t i = 0; i < drawn; ++i) {
            if (i % kPartPages == 0)
                chapter.parts.emplace_back();
            const CheckedPage &p = c.pages[static_cast<std::size_t>(i)];
            const int n = static_cast<int>(++number);
            ++drawn_;
            chapter.parts.back().pages.push_back(
                {n, file, p.first_line, true,
                 problems_in(report_, file, p.first_line, p.last_line)});
            const std::string name = page_png_name(n);
            const std::string digest = digests.page(c.chapter, p.page, n, page_total());
            if (manifest_.current(name, digest)) {
                files_.wrote(name);
                manifest_.record(name, digest, out_.file_size(name));
            } else {
                to_draw_.push_back({&c, &p, n, digest});
            }
        }
        number += chapter.left_out;
        content.chapters.push_back(std::move(chapter));
    }
}

bool PreviewWriter::write_page(PageJob &job, const PageEncoder::Result &encoded)
{
    const std::string name = page_png_name(job.number);
    if (!encoded.ok)
        return stop("out of memory for " + name);
    if (!write_file(name, encoded.png))
        return false;
    manifest_.record(name, job.digest, static_cast<long long>(encoded.png.size()));
    return true;
}

bool PreviewWriter::draw_pages(int jobs)
{
    if (to_draw_.empty())
        return true;
    // The list on disk names only the pages kept, until this run is done.
    if (!manifest_.save())
        return stop(out_.error());
    Progress progress(static_cast<int>(to_draw_.size()));
    PageEncoder encoder(jobs);
    std::size_t written = 0;
    // Writes the pages encoded (all of them, when wait), in order.
    const auto write_ready = [&](bool wait) {
        PageEncoder::Result encoded;
        while (encoder.next(encoded, wait || encoder.full())) {
            if (!write_page(to_draw_[static_cast<std::size_t>(encoded.id)], encoded))
                return false;
            ++written;
            progress.step();
        }
        return true;
    };
    for (std::size_t i = 0; i < to_draw_.size(); ++i) {
        PageJob &job = to_draw_[i];
        pages::PageRequest request{
            &job.chapter->chapter, &job.page->page, job.number, page_total(), "", icons_};
        request.pictures = &pictures_;
        gx_dc *screen = pages::render_page(request);
        if (screen == nullptr)
            return stop("out of memory for " + page_png_name(job.number));
        encoder.submit(static_cast<int>(i), screen);
        if (!write_ready(false))
            return false;
    }
    return write_ready(true) && written == to_draw_.size();
}

bool PreviewWriter::write(const std::string &summary, int jobs)
{
    PreviewContent content;
    content.summary = summary;
    // Which verdicts are the device's own, and which the page layout's.
    const pages::PageLayout &layout = pages::layout_in_force();
    content.layout =
        "The pages are drawn in " + page_layout::layout_name(layout) + " (" +
        std::to_string(layout.screen_width) + " x " + std::to_string(layout.screen_height) + ", " +
        std::to_string(layout.screen_depth) +
        "-bit): room on the page is judged by it; what the device's readers make of the files "
        "is exact.";
    if (icons_ == nullptr)
        content.notes.push_back(
            std::string("The data folder holds no icon sheet ") + pages::icon_sheet_name() +
            " that can be cut into " + std::to_string(pages::icon_size()) + " x " +
            std::to_string(pages::icon_size()) + " icons: the pages are drawn without icons.");
    for (const char *file : {kChapterIndex, kChapterTable})
        content.files.push_back({file, problems_in(report_, file, 0, kAllLines)});
    list_pages(content);
    int64_t left_out = 0;
    for (const ChapterEntry &c : content.chapters)
        left_out += c.same_as.empty() ? c.left_out : 0;
    if (left_out > 0)
        content.notes.push_back("The preview draws at most " + std::to_string(kMaxPreviewPages) +
                                " word pages: the " + std::to_string(left_out) +
                                " after them are not drawn (the report lists their problems).");
    // The problems the report counts without listing them are not in the
    // index either: it says so, as the report does.
    for (const Report::Fold &fold : report_.folds())
        content.notes.push_back("In " + fold.file + ", from line " +
                                std::to_string(fold.first_line) + " on, " + fold.left_out +
                                " are not listed here or in the report (studycheck lists the "
                                "first " +
                                std::to_string(kMostListed) + " problems it finds in a file).");
    if (content.chapters_not_listed > 0)
        content.notes.push_back("The index lists at most " + std::to_string(kMaxPreviewChapters) +
                                " chapters: the " + std::to_string(content.chapters_not_listed) +
                                " after them are not listed and their pages not drawn (the "
                                "report lists their problems).");

    if (!draw_pages(jobs))
        return false;
    const Causes causes = group_causes(content);
    for (const ChapterEntry &chapter : content.chapters)
        for (std::size_t part = 1; part <= chapter.parts.size(); ++part)
            if (!write_html(part_page_name(chapter.index, static_cast<int>(part)),
                            part_html(content, causes, chapter, static_cast<int>(part))))
                return false;
    if (!write_html("index.html", index_html(content, causes)))
        return false;
    if (!files_.finish() || !manifest_.save())
        return stop(out_.error());
    return true;
}

} // namespace

bool write_preview(const StudySet &set, const Report &report, const std::string &summary,
                   const DataFolder &folder, pages::PictureCache &pictures, OutputDir &out,
                   int jobs)
{
    // The files are flushed to the disk together, once at the end, not one
    // by one: each still replaces its name only when complete, and the file
    // system keeps the order of the renames, so the list of pages written
    // before the drawing still comes before the pages it does not vouch for.
    out.sync_each_file(false);
    bool ok;
    {
        PreviewWriter writer(set, report, folder, pictures, out);
        ok = writer.write(summary, jobs);
    }
    out.sync_each_file(true);
    if (ok && !out.sync_folder()) {
        terminal_text::print_line(stderr, "studycheck", out.error());
        ok = false;
    }
    return ok;
}

} // namespace studycheck
