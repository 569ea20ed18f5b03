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
