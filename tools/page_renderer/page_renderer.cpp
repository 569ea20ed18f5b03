// Drawing a word page into a screen context.
#include "tools/page_renderer/page_renderer.h"

#include "tools/page_renderer/screen_painter.h"
#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "gx/glyphtext/glyph_walk.h"
#include "tools/image_loader/image_loader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#ifndef PAGE_FONT
#error "PAGE_FONT must name the font of the page's text"
#endif

namespace pages {
namespace {

// The ground, the text, the header accent, the query band, the right answer's fill, and the cross
// drawn for a picture that cannot be had.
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
    // An absolute name, or one with a '..' segment, is refused before any file access. A cached
    // picture stays the cache's, so only a picture loaded here is marked owned and closed by the
    // destructor.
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

// The icon at spot, moved by (dx, dy).
void icon(ScreenPainter &paint, gx_imagelist *icons, const page_layout::IconSpot &spot, int dx = 0,
          int dy = 0)
{
    if (icons == nullptr)
        return;
    // A tile number the sheet does not hold yields no tile and draws nothing.
    if (gx_dc *tile = gx_imagelist_get(icons, spot.tile))
        paint.picture(tile, spot.x + dx, spot.y + dy);
}

void draw_picture_cell(ScreenPainter &paint, const PageLayout &l, const PageRequest &r, int k)
{
    const Rect c = l.pictures[k];
    const int x = c.x0, y = c.y0, width = c.width(), height = c.height();
    paint.frame(c.x0, c.y0, c.x1, c.y1, 2, kAccent);
    paint.text(x + 12, y + 26, std::to_string(k + 1), kAccent);

    const std::string name = picture_name(*r.page, k);
    Picture picture(name, r);
    // The failure goes to the request's missing list with gx_error_code's number and text. Then a
    // cross is drawn on the square centred in the cell: with side 200, i runs 40..159, one pixel
    // per step on each diagonal. A side of 80 or less draws no cross.
    if (picture.dc == nullptr) {
        if (r.missing != nullptr)
            r.missing->push_back(name + ": error " + std::to_string(gx_error_code) + " (" +
                                 image_loader::error_text(gx_error_code) + ")");
        // A cross where the picture would be, 40 pixels in from the corners.
        const int side = std::min(width, height);
        const int cx = x + (width - side) / 2, cy = y + (height - side) / 2;
        for (int i = 40; i < side - 40; ++i) {
            paint.fill_rect(cx + i, cy + i, cx + i + 1, cy + i + 1, kMissing);
            paint.fill_rect(cx + side - 1 - i, cy + i, cx + side - i, cy + i + 1, kMissing);
        }
        return;
    }
    // The picture is centred; one larger than the cell gets negative offsets and starts left of or
    // above the cell.
    paint.picture(picture.dc, x + (width - picture.dc->width) / 2,
                  y + (height - picture.dc->height) / 2);
}

// Makes a text box's own font current while it lives, and the page's font
// again after it.
class BoxFont {
public:
    // A switch happens only for a non-empty font other than the page's, so the destructor restores
    // the page font only when this object changed it. The font argument must not be null.
    BoxFont(const char *font, const char *page_font)
        : page_font_(page_font), switched_(font[0] != '\0' && std::strcmp(font, page_font) != 0)
    {
        if (switched_)
            gx_set_font(font);
    }
    ~BoxFont()
    {
        if (switched_)
            gx_set_font(page_font_);
    }
    BoxFont(const BoxFont &) = delete;
    BoxFont &operator=(const BoxFont &) = delete;

private:
    const char *page_font_;
    bool switched_;
};

void text_at(ScreenPainter &paint, const PageLayout &l, PageText which, const std::string &text,
             gx_rgba c, int k = 0)
{
    const TextPlace place = text_place(l, which, k);
    // The font switch covers just this one text call and is undone when the function returns.
    const BoxFont font(place.font, page_font(l));
    paint.text(place.x, place.baseline, text, c);
}

void draw_answer_boxes(ScreenPainter &paint, const PageLayout &l, const PageRequest &r)
{
    text_at(paint, l, PageText::AnswerLabel, "Answer", kInk);
    for (int k = 0; k < 4; ++k) {
        const Rect b = l.answers[k];
        // ans is 1-based. The fill comes before the frame so the frame is drawn over it, and an
        // ans outside 1..4 marks no box.
        if (k + 1 == r.page->ans)
            paint.fill_rect(b.x0, b.y0, b.x1, b.y1, kAnswer);
        paint.frame(b.x0, b.y0, b.x1, b.y1, 2, kInk);
        text_at(paint, l, PageText::AnswerDigit, std::to_string(k + 1), kInk, k);
        if (k + 1 == r.page->ans)
            icon(paint, r.icons, l.check, b.x0, b.y0);
    }
}

// The layout chosen with use_layout; null: the built-in one.
std::unique_ptr<PageLayout> &chosen_layout()
{
    // A function-local static: use_layout replaces it with a copy of the caller's layout, and it
    // is freed at program exit.
    static std::unique_ptr<PageLayout> chosen;
    return chosen;
}

TextPlace place_of(const page_layout::TextBox &box, int dx = 0, int dy = 0)
{
    return {box.x + dx, box.baseline + dy, box.last_column + dx, box.beyond.c_str(),
            box.font.c_str()};
}

} // namespace

const PageLayout &layout_in_force()
{
    const auto &chosen = chosen_layout();
    return chosen != nullptr ? *chosen : page_layout::default_layout();
}

void use_layout(const PageLayout &layout)
{
    chosen_layout() = std::make_unique<PageLayout>(layout);
}

Rect query_band()
{
    return layout_in_force().query_band;
}

Rect picture_cell(int k)
{
    // An index outside 0..3 falls back to the first place rather than reading past the array.
    return layout_in_force().pictures[k < 0 || k > 3 ? 0 : k];
}

Rect answer_box(int k)
{
    return layout_in_force().answers[k < 0 || k > 3 ? 0 : k];
}

const char *page_font()
{
    return page_font(layout_in_force());
}

const char *page_font(const PageLayout &layout)
{
    return layout.font.empty() ? PAGE_FONT : layout.font.c_str();
}

TextPlace text_place(PageText which, int k)
{
    return text_place(layout_in_force(), which, k);
}

TextPlace text_place(const PageLayout &l, PageText which, int k)
{
    switch (which) {
    case PageText::Title:
        return place_of(l.title);
    case PageText::Counter:
        return place_of(l.counter);
    case PageText::Query:
        return place_of(l.query);
    case PageText::TimeOut:
        return place_of(l.timeout);
    case PageText::AnswerLabel:
        return place_of(l.answer_label);
    case PageText::AnswerDigit: {
        const Rect box = l.answers[k < 0 || k > 3 ? 0 : k];
        return place_of(l.answer_digit, box.x0, box.y0);
    }
    }
    // Reached only for a PageText value the switch does not name: a box from column 0 to the
    // screen's last column, at baseline 0.
    return {0, 0, l.screen_width - 1, "the edge of the screen"};
}

std::string timeout_text(int32_t timeout)
{
    return std::to_string(timeout) + " s";
}

int text_width(const std::string &utf8)
{
    if (gx_fontfile == nullptr)
        return 0;
    // The width is the larger of the rightmost inked column and the final pen position, so
    // trailing spaces count, and so does a glyph that overhangs its advance.
    int64_t right = 0;
    const int64_t pen_end =
        glyphtext::walk_glyphs(utf8.c_str(), 0, [&](const FontGlyph &glyph, int64_t pen) {
            if (glyph.width > 0)
                right = std::max<int64_t>(right, pen + glyph.x_offset + glyph.width);
        });
    return static_cast<int>(std::max(right, pen_end));
}

int text_width(const std::string &utf8, const TextPlace &place)
{
    // Measures in the place's own font, then restores the font of the layout in force.
    const BoxFont font(place.font, page_font());
    return text_width(utf8);
}

bool inside_data_folder(const std::string &name)
{
    if (name.empty() || name[0] == '/')
        return false;
    // Each '/'-separated segment is checked: for a/../b, segment 'a' passes and '..' refuses. A
    // segment such as '..x' or '...' passes, as does a trailing empty segment.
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
    // A page without a path names its pictures by slot alone; otherwise the name is path/slot.
    return path.empty() ? picture_slot(page, k) : path + "/" + picture_slot(page, k);
}

gx_dc *render_page(const PageRequest &r)
{
    // The request's layout, when given, overrides the one in force. The returned screen belongs to
    // the caller.
    const PageLayout &l = r.layout != nullptr ? *r.layout : layout_in_force();
    gx_dc *screen = gx_bmp_create(l.screen_width, l.screen_height, l.screen_depth, 0);
    if (screen == nullptr)
        return nullptr;
    ScreenPainter paint(screen);
    paint.clear(kWhite);

    // Header: icon, chapter title, page number, a rule under them.
    icon(paint, r.icons, l.star);
    text_at(paint, l, PageText::Title, r.chapter->title, kAccent);
    text_at(paint, l, PageText::Counter,
            std::to_string(r.number) + " / " + std::to_string(r.total), kInk);
    const Rect rule = l.header_rule;
    paint.fill_rect(rule.x0, rule.y0, rule.x1, rule.y1, kAccent);

    // The query on a pale band.
    const Rect band = l.query_band;
    paint.fill_rect(band.x0, band.y0, band.x1, band.y1, kPale);
    text_at(paint, l, PageText::Query, r.page->query, kInk);

    // The parts are drawn in order, so a later one covers an earlier one wherever the layout's
    // places overlap.
    for (int k = 0; k < 4; ++k)
        draw_picture_cell(paint, l, r, k);

    draw_answer_boxes(paint, l, r);
    icon(paint, r.icons, l.clock);
    text_at(paint, l, PageText::TimeOut, timeout_text(r.page->timeout), kInk);
    icon(paint, r.icons, l.heart);
    return screen;
}

} // namespace pages
