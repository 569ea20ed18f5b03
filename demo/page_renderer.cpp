/*
 * Draws one quiz page into a new 600 x 800, 16-bit screen through a ScreenPainter. render_page
 * clears it white, then paints the header, the query band, the four picture cells, the answer
 * boxes and the footer icons, in that order. Positions come from query_band, picture_cell and
 * answer_box. Each cell loads its picture from pictures_dir and releases it when its Picture
 * leaves scope.
 */
#include "page_renderer.h"

#include "screen_painter.h"

#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "gx/photofile/photofile.h"

#include <cstdio>
#include <string>

namespace demo {
namespace {

const gx_rgba kWhite = colour(255, 255, 255);
const gx_rgba kInk = colour(20, 20, 30);
const gx_rgba kAccent = colour(30, 70, 160);
const gx_rgba kPale = colour(225, 235, 250);
const gx_rgba kAnswer = colour(200, 240, 200);
const gx_rgba kMissing = colour(200, 60, 60);

// Case-sensitive suffix test: a name shorter than the suffix is false before compare runs, and
// ".JPG" goes to the BMP reader.
bool ends_with(const std::string &s, const char *suffix)
{
    const std::string end(suffix);
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Loads a picture with the reader its name calls for.
struct Picture {
    gx_dc *dc = nullptr;
    bool jpeg = false;
    // Closes dc with the closer matching the reader chosen in load; it runs even when loading
    // failed and dc is null.
    ~Picture()
    {
        if (jpeg)
            gx_jpg_close(dc);
        else
            gx_bmp_close(dc);
    }
};

void load(const std::string &path, Picture &picture)
{
    // jpeg is set before the open, so the destructor picks the matching closer whatever the open
    // returns.
    picture.jpeg = ends_with(path, ".jpg") || ends_with(path, ".jpeg");
    picture.dc = picture.jpeg ? gx_jpg_open(path.c_str()) : gx_bmp_open(path.c_str());
    if (picture.dc == nullptr)
        std::printf("  cannot load %s: error %d\n", path.c_str(), gx_error_code);
}

void icon(ScreenPainter &paint, gx_imagelist *icons, Icon which, int x, int y)
{
    // Draws nothing when gx_imagelist_get returns null.
    if (gx_dc *tile = gx_imagelist_get(icons, which))
        paint.picture(tile, x, y);
}

void draw_picture_cell(ScreenPainter &paint, const PageRequest &r, int k, const char *name)
{
    const Rect c = picture_cell(k);
    // cell is the side length: inclusive corners 30 and 289 give 260.
    const int x = c.x0, y = c.y0, cell = c.x1 - c.x0 + 1;
    paint.frame(c.x0, c.y0, c.x1, c.y1, 2, kAccent);
    paint.text(x + 12, y + 26, std::to_string(k + 1), kAccent);

    Picture picture;
    load(r.pictures_dir + "/" + name, picture);
    if (picture.dc == nullptr) {
        // Two diagonals of 1-pixel squares starting 40 pixels in from the corners; with cell =
        // 260, i runs from 40 to 219.
        for (int i = 40; i < cell - 40; ++i) { // a cross where the picture would be
            paint.fill_rect(x + i, y + i, x + i + 1, y + i + 1, kMissing);
            paint.fill_rect(x + cell - 1 - i, y + i, x + cell - i, y + i + 1, kMissing);
        }
        return;
    }
    // Centres the picture in the cell; a picture wider or taller than 260 gets a negative offset
    // on that axis.
    paint.picture(picture.dc, x + (cell - picture.dc->width) / 2,
                  y + (cell - picture.dc->height) / 2);
}

void draw_answer_boxes(ScreenPainter &paint, const PageRequest &r)
{
    paint.text(150, answer_box(0).y0 + 28, "Answer", kInk);
    for (int k = 0; k < 4; ++k) {
        const Rect b = answer_box(k);
        // ans counts answers from 1 and k from 0. The fill goes before the frame, so the frame is
        // drawn over it.
        if (k + 1 == r.page->ans)
            paint.fill_rect(b.x0, b.y0, b.x1, b.y1, kAnswer);
        paint.frame(b.x0, b.y0, b.x1, b.y1, 2, kInk);
        paint.text(b.x0 + 18, b.y0 + 28, std::to_string(k + 1), kInk);
        // The check icon sits 36 pixels above the chosen box, at y 704.
        if (k + 1 == r.page->ans)
            icon(paint, r.icons, kIconCheck, b.x0 + 6, b.y0 - 36);
    }
}

} // namespace

gx_dc *render_page(const PageRequest &r)
{
    // Returns null without drawing when the context cannot be made; otherwise the caller owns the
    // returned screen.
    gx_dc *screen = gx_bmp_create(kScreenWidth, kScreenHeight, 16, 0);
    if (screen == nullptr)
        return nullptr;
    ScreenPainter paint(screen);
    paint.clear(kWhite);

    // Header: icon, chapter title, page number, a rule under them.
    icon(paint, r.icons, kIconStar, 16, 18);
    paint.text(60, 42, r.chapter->title, kAccent);
    paint.text(500, 42, std::to_string(r.number) + " / " + std::to_string(r.total), kInk);
    paint.fill_rect(16, 66, 583, 68, kAccent);

    // The query on a pale band.
    const Rect band = query_band();
    paint.fill_rect(band.x0, band.y0, band.x1, band.y1, kPale);
    paint.text(band.x0 + 12, band.y0 + 27, r.page->query, kInk);

    // The names are taken in the order pic1 to pic4, matching cells 0 to 3.
    const char *pictures[] = {r.page->pic1, r.page->pic2, r.page->pic3, r.page->pic4};
    for (int k = 0; k < 4; ++k)
        draw_picture_cell(paint, r, k, pictures[k]);

    draw_answer_boxes(paint, r);
    icon(paint, r.icons, kIconClock, 20, 746);
    paint.text(58, 768, std::to_string(r.page->timeout) + " s", kInk);
    icon(paint, r.icons, kIconHeart, 548, 746);
    return screen;
}

} // namespace demo
