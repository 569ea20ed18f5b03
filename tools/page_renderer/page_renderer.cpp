// Drawing a word page into a screen context.
#include "tools/page_renderer/page_renderer.h"

#include "tools/page_renderer/screen_painter.h"
#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "gx/glyphtext/glyph_walk.h"
#include "tools/image_loader/image_loader.h"

#include <algorithm>
#include <string>

#ifndef PAGE_FONT
#error "PAGE_FONT must name the font of the page's text"
#endif

namespace pages {
namespace {

const gx_rgba kWhite = colour(255, 255, 255);
const gx_rgba kInk = colour(20, 20, 30);
const gx_rgba kAccent = colour(30, 70, 160);
const gx_rgba kPale = colour(225, 235, 250);
const gx_rgba kAnswer = colour(200, 240, 200);
const gx_rgba kMissing = colour(200, 60, 60);

// A picture for one cell: from the run's cache when the request has one,
// else loaded for the cell and released when it is drawn.
struct Picture {
    gx_dc *dc = nullptr;
    bool owned = false;
    Picture(const std::string &name, const PageRequest &r)
    {
        if (!inside_data_folder(name)) {
            gx_error_code = GX_ERR_FILE_OPEN; // never opened
        } else if (r.pictures != nullptr) {
            dc = r.pictures->get(r.data_dir + name);
        } else {
            dc = load_picture(r.data_dir + name);
            owned = true;
        }
    }
    ~Picture()
    {
        if (owned)
            image_loader::close_image(dc);
    }
    Picture(const Picture &) = delete;
    Picture &operator=(const Picture &) = delete;
};

void icon(ScreenPainter &paint, gx_imagelist *icons, Icon which, int x, int y)
{
    if (gx_dc *tile = gx_imagelist_get(icons, which))
        paint.picture(tile, x, y);
}

void draw_picture_cell(ScreenPainter &paint, const PageRequest &r, int k)
{
    const Rect c = picture_cell(k);
    const int x = c.x0, y = c.y0, cell = c.x1 - c.x0 + 1;
    paint.frame(c.x0, c.y0, c.x1, c.y1, 2, kAccent);
    paint.text(x + 12, y + 26, std::to_string(k + 1), kAccent);

    const std::string name = picture_name(*r.page, k);
    Picture picture(name, r);
    if (picture.dc == nullptr) {
        if (r.missing != nullptr)
            r.missing->push_back(name + ": error " + std::to_string(gx_error_code) + " (" +
                                 image_loader::error_text(gx_error_code) + ")");
        for (int i = 40; i < cell - 40; ++i) { // a cross where the picture would be
            paint.fill_rect(x + i, y + i, x + i + 1, y + i + 1, kMissing);
            paint.fill_rect(x + cell - 1 - i, y + i, x + cell - i, y + i + 1, kMissing);
        }
        return;
    }
    paint.picture(picture.dc, x + (cell - picture.dc->width) / 2,
                  y + (cell - picture.dc->height) / 2);
}

void text_at(ScreenPainter &paint, PageText which, const std::string &text, gx_rgba c, int k = 0)
{
    const TextPlace place = text_place(which, k);
    paint.text(place.x, place.baseline, text, c);
}

void draw_answer_boxes(ScreenPainter &paint, const PageRequest &r)
{
    text_at(paint, PageText::AnswerLabel, "Answer", kInk);
    for (int k = 0; k < 4; ++k) {
        const Rect b = answer_box(k);
        if (k + 1 == r.page->ans)
            paint.fill_rect(b.x0, b.y0, b.x1, b.y1, kAnswer);
        paint.frame(b.x0, b.y0, b.x1, b.y1, 2, kInk);
        text_at(paint, PageText::AnswerDigit, std::to_string(k + 1), kInk, k);
        if (k + 1 == r.page->ans)
            icon(paint, r.icons, kIconCheck, b.x0 + 6, b.y0 - 36);
    }
}

} // namespace

const char *page_font()
{
    return PAGE_FONT;
}

TextPlace text_place(PageText which, int k)
{
    constexpr int kCounterX = 500;
    constexpr int kHeaderBaseline = 42;
    const Rect band = query_band();
    const Rect box = answer_box(k < 0 || k > 3 ? 0 : k);
    constexpr int kLabelX = 150;
    switch (which) {
    case PageText::Title:
        return {60, kHeaderBaseline, kCounterX - 1, "the page counter"};
    case PageText::Counter:
        return {kCounterX, kHeaderBaseline, band.x1, "the end of the rule under the header"};
    case PageText::Query:
        return {band.x0 + 12, band.y0 + 27, band.x1 - 12, "the right margin of the query's band"};
    case PageText::TimeOut:
        return {58, 768, kLabelX - 1, "the label \"Answer\""};
    case PageText::AnswerLabel:
        return {kLabelX, answer_box(0).y0 + 28, answer_box(0).x0 - 1, "the first answer box"};
    case PageText::AnswerDigit:
        return {box.x0 + 18, box.y0 + 28, box.x1 - 2, "the edge of its answer box"};
    }
    return {0, 0, kScreenWidth - 1, "the edge of the screen"};
}

std::string timeout_text(int32_t timeout)
{
    return std::to_string(timeout) + " s";
}

int text_width(const std::string &utf8)
{
    if (gx_fontfile == nullptr)
        return 0;
    int64_t right = 0;
    const int64_t pen_end =
        glyphtext::walk_glyphs(utf8.c_str(), 0, [&](const FontGlyph &glyph, int64_t pen) {
            if (glyph.width > 0)
                right = std::max<int64_t>(right, pen + glyph.x_offset + glyph.width);
        });
    return static_cast<int>(std::max(right, pen_end));
}

bool inside_data_folder(const std::string &name)
{
    if (name.empty() || name[0] == '/')
        return false;
    for (std::size_t start = 0; start <= name.size();) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

std::string picture_name(const wp_page &page, int k)
{
    const std::string path = page.path;
    return path.empty() ? picture_slot(page, k) : path + "/" + picture_slot(page, k);
}

gx_dc *render_page(const PageRequest &r)
{
    gx_dc *screen = gx_bmp_create(kScreenWidth, kScreenHeight, 16, 0);
    if (screen == nullptr)
        return nullptr;
    ScreenPainter paint(screen);
    paint.clear(kWhite);

    // Header: icon, chapter title, page number, a rule under them.
    icon(paint, r.icons, kIconStar, 16, 18);
    text_at(paint, PageText::Title, r.chapter->title, kAccent);
    text_at(paint, PageText::Counter, std::to_string(r.number) + " / " + std::to_string(r.total),
            kInk);
    paint.fill_rect(16, 66, 583, 68, kAccent);

    // The query on a pale band.
    const Rect band = query_band();
    paint.fill_rect(band.x0, band.y0, band.x1, band.y1, kPale);
    text_at(paint, PageText::Query, r.page->query, kInk);

    for (int k = 0; k < 4; ++k)
        draw_picture_cell(paint, r, k);

    draw_answer_boxes(paint, r);
    icon(paint, r.icons, kIconClock, 20, 746);
    text_at(paint, PageText::TimeOut, timeout_text(r.page->timeout), kInk);
    icon(paint, r.icons, kIconHeart, 548, 746);
    return screen;
}

} // namespace pages
