// page_renderer.h - one word page as the device shows it: a 600 x 800,
// 16-bit screen with the chapter title, the query, the four pictures in a
// two-by-two grid, the numbered answer boxes and the time-out.
#pragma once

#include "content/quizdeck.h"
#include "gx/gx_dc.h"
#include "gx/tilesheet/tilesheet.h"

#include <string>

namespace demo {

constexpr int kScreenWidth = 600;
constexpr int kScreenHeight = 800;

// Where the parts of a page lie on the screen (inclusive corners).
struct Rect {
    int x0, y0, x1, y1;
};
constexpr Rect query_band()
{
    return {16, 86, 583, 128};
}
// k = 0..3: left to right, top to bottom.
constexpr Rect picture_cell(int k)
{
    return {30 + (k % 2) * 280, 150 + (k / 2) * 280, 30 + (k % 2) * 280 + 259,
            150 + (k / 2) * 280 + 259};
}
// k = 0..3 for the answers 1..4.
constexpr Rect answer_box(int k)
{
    return {230 + k * 64, 740, 230 + k * 64 + 43, 783};
}

// Icons of the sprite sheet, in their order on the sheet.
enum Icon { kIconStar, kIconHeart, kIconClock, kIconCheck };

struct PageRequest {
    const wp_chapter *chapter;
    const wp_page *page;
    int number; // 1-based, across all chapters
    int total;
    std::string pictures_dir;
    gx_imagelist *icons; // may be null: the screen is drawn without icons
};

// Renders the page into a new screen context (release it with
// gx_bmp_close), or returns null when the screen cannot be made. Pictures
// that cannot be loaded are reported on standard output and drawn as an
// empty, crossed-out cell.
gx_dc *render_page(const PageRequest &request);

} // namespace demo
