// icon_sheet.h - the icons of the device's screen (the star of the header,
// the clock of the time-out, the heart, the check mark above the answer).
//
// They belong to the data set: a PNG sprite sheet in the data directory,
// square icons side by side, named and measured by the page layout in
// force ("icons.png", 32 x 32 icons in the order of pages::Icon, in the
// built-in layout). The
// demo and studycheck both cut it here, so the preview of a data set shows
// the icons the demo shows. A sheet that is missing, is not a regular file
// (a FIFO is never opened) or cannot be cut leaves the icons out.
#ifndef TOOLS_PAGE_RENDERER_ICON_SHEET_H
#define TOOLS_PAGE_RENDERER_ICON_SHEET_H

#include "gx/tilesheet/tilesheet.h"

#include <string>

namespace pages {

// The built-in layout's sheet and icon size.
constexpr const char *kIconSheetName = "icons.png";
constexpr int kIconSize = 32;
// The icons a page draws: pages::Icon numbers them.
constexpr int kIconCount = 4;

// The sheet's name and its icons' size in the page layout in force.
const char *icon_sheet_name();
int icon_size();

// Cuts data_dir + icon_sheet_name() (data_dir ends in '/', or is empty for
// the current directory) into icons of icon_size(). Null when there is no
// sheet to cut; release the list with gx_imagelist_close.
gx_imagelist *open_icons(const std::string &data_dir);

} // namespace pages

#endif // TOOLS_PAGE_RENDERER_ICON_SHEET_H
