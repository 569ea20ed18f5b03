// overview.h - rendered pages side by side, shrunk, on one sheet: a 24-bit
// context that a caller fills page by page, so that no more than one page
// need be held at a time.
#ifndef TOOLS_PAGE_RENDERER_OVERVIEW_H
#define TOOLS_PAGE_RENDERER_OVERVIEW_H

#include "gx/gx_dc.h"

namespace pages {

class OverviewSheet {
public:
    // Room for `pages` screens, `columns` to a row, each shrunk by `shrink`
    // (each thumbnail pixel the mean of shrink x shrink screen pixels), on
    // a grey ground. ok() is false when pages < 1 or memory is out.
    OverviewSheet(int pages, int columns, int shrink);
    ~OverviewSheet();
    OverviewSheet(const OverviewSheet &) = delete;
    OverviewSheet &operator=(const OverviewSheet &) = delete;

    bool ok() const { return sheet_ != nullptr; }
    // Puts the thumbnail of page into place `slot` (0-based, row by row).
    void add(int slot, gx_dc *page);
    gx_dc *sheet() const { return sheet_; }

private:
    // Places the thumbnail of a page w x h, pixel (x, y) given by rgb(x, y, out).
    template <typename Rgb>
    void place(int slot, int width, int height, Rgb rgb);

    gx_dc *sheet_ = nullptr;
    int columns_;
    int shrink_;
};

} // namespace pages

#endif // TOOLS_PAGE_RENDERER_OVERVIEW_H
