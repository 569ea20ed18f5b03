// page_renderer.h - one word page as the device application draws it, laid
// out by a page layout (tools/page_layout): the chapter title, the query,
// the four pictures, the numbered answer boxes, the time-out and the icons.
// The project's own layout (the built-in one) is a 600 x 800, 16-bit screen
// with the pictures in a two-by-two grid.
//
// The layout in force is the built-in one until a program chooses another
// (use_layout, once, before it draws or checks a page); the free functions
// below (query_band, picture_cell, text_place, ...) answer for it, and a
// request may name a layout of its own.
//
// Shared by the demo and studycheck, so that the preview of a data set is
// the demo's page. Pictures are looked up in the data directory under the
// page's path (picture_name) and loaded with the reader their first bytes
// call for, by name (load_picture) or through the loader of the request's
// picture cache; text is drawn with the current font (gx_set_font,
// page_font).
#ifndef TOOLS_PAGE_RENDERER_PAGE_RENDERER_H
#define TOOLS_PAGE_RENDERER_PAGE_RENDERER_H

#include "content/quizdeck.h"
#include "tools/page_layout/page_layout.h"
#include "gx/gx_dc.h"
#include "gx/tilesheet/tilesheet.h"
#include "tools/page_renderer/picture_cache.h"

#include <string>
#include <vector>

namespace pages {

using page_layout::PageLayout;
// Where the parts of a page lie on the screen (inclusive corners).
using Rect = page_layout::Rect;

// The layout pages are drawn and checked with: the built-in one until
// use_layout chooses another (the programs' --layout).
const PageLayout &layout_in_force();
void use_layout(const PageLayout &layout);

// The built-in layout's screen (the layout in force has its own size).
constexpr int kScreenWidth = 600;
constexpr int kScreenHeight = 800;
static_assert(PictureCache::kDefaultCrop.width == 2 * kScreenWidth &&
                  PictureCache::kDefaultCrop.height == 2 * kScreenHeight,
              "a cache crops pictures for the built-in screen by default");

// The parts of the page in the layout in force.
Rect query_band();
// k = 0..3: pic1 to pic4 (in the built-in layout left to right, top to bottom).
Rect picture_cell(int k);
// k = 0..3 for the answers 1..4.
Rect answer_box(int k);

// The font of the page's text: the layout's, or the tools' own (a
// build-time constant: Debian's unifont) when it names none.
const char *page_font();
const char *page_font(const PageLayout &layout);

// The texts of a page: the three that come from the study data, and the
// page's own labels.
enum class PageText { Title, Query, TimeOut, Counter, AnswerLabel, AnswerDigit };

// Where a text is drawn: the pen's start (column x, baseline row) and the
// columns it may take, up to the next element of the page (the counter
// after the title, the margin of the query's band, the answer label after
// the time-out, the edge of an answer box after its digit). Ink right of
// last_column runs over that element, or off the screen.
struct TextPlace {
    int x, baseline;
    int last_column;
    const char *beyond; // what lies past last_column, for a message
    const char *font = ""; // the box's own font file; empty: the page's font
};
// k = 0..3 chooses the answer box of an AnswerDigit; ignored otherwise.
TextPlace text_place(PageText which, int k = 0);
TextPlace text_place(const PageLayout &layout, PageText which, int k = 0);

// The text drawn for the time-out: "30 s".
std::string timeout_text(int32_t timeout);

// The columns text takes when drawn with the current font from column 0:
// one past the rightmost ink (or the pen's end, whichever is further).
// 0 for no text or no current font.
int text_width(const std::string &utf8);
// The same in the font of the place: its own, or the current one. The
// current font is made current again afterwards.
int text_width(const std::string &utf8, const TextPlace &place);

// The picture names of a page, pic1 to pic4.
inline const char *picture_slot(const wp_page &page, int k)
{
    const char *slots[] = {page.pic1, page.pic2, page.pic3, page.pic4};
    return slots[k];
}

// Where picture k (0..3) of the page lies, relative to the data directory:
// "PATH/NAME", or "NAME" when the page has no path.
std::string picture_name(const wp_page &page, int k);

// Icons of the sprite sheet, in their order on the built-in layout's sheet
// (a layout names each icon's tile).
enum Icon { kIconStar, kIconHeart, kIconClock, kIconCheck };

struct PageRequest {
    const wp_chapter *chapter;
    const wp_page *page;
    int number; // 1-based, across all chapters
    int total;
    std::string data_dir; // ends in '/'; empty for the current directory
    gx_imagelist *icons;  // may be null: the screen is drawn without icons
    // When not null, gets one line "NAME: error N (TEXT)" per picture that
    // cannot be loaded.
    std::vector<std::string> *missing = nullptr;
    // When not null, pictures are decoded once for the run and loaded with
    // the cache's loader (picture_cache.h), large ones kept as the crop
    // made for the layout's screen (or a larger one); else each is loaded
    // by name for its cell (load_picture).
    PictureCache *pictures = nullptr;
    // The page's layout; null: the layout in force.
    const PageLayout *layout = nullptr;
};

// Whether a picture name stays inside the data folder by its spelling: not
// absolute, no ".." part. A name that does not is drawn as missing and
// never opened.
bool inside_data_folder(const std::string &name);

// Renders the page into a new screen context (release it with
// gx_bmp_close), or returns null when the screen cannot be made. Pictures
// that cannot be loaded are drawn as an empty, crossed-out cell; a name
// that is not a regular file (a folder, a FIFO) is not handed to the
// readers and counts as a file that cannot be opened. A name that leaves
// the data folder by its spelling is never handed to a loader.
gx_dc *render_page(const PageRequest &request);

} // namespace pages

#endif // TOOLS_PAGE_RENDERER_PAGE_RENDERER_H
