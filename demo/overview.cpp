/*
 * Builds a contact sheet from rendered pages. The first page's size sets every cell to half of it.
 * Pages go four to a row in input order, with an 8-pixel gap around and between the cells. Each
 * cell pixel is the mean of a 2 x 2 block of its page, and the result is a new 24-bit context.
 */
#include "overview.h"

#include "gx/dibfile/dibfile.h"

#include <algorithm>

namespace demo {

gx_dc *make_overview(const std::vector<gx_dc *> &pages)
{
    if (pages.empty())
        return nullptr;
    const int gap = 8;
    // Half of the first page's size, rounded down: a 600 x 800 page gives 300 x 400 cells.
    const int w = pages[0]->width / 2, h = pages[0]->height / 2;
    const int columns = std::min<int>(4, static_cast<int>(pages.size()));
    // With 6 pages, columns = 4 and rows = (6 + 3) / 4 = 2, so 600 x 800 pages give a sheet 8 + 4
    // * 308 = 1240 wide and 8 + 2 * 408 = 824 high.
    const int rows = (static_cast<int>(pages.size()) + columns - 1) / columns;
    gx_dc *sheet = gx_bmp_create(gap + columns * (w + gap), gap + rows * (h + gap), 24, 0);
    if (sheet == nullptr)
        return nullptr;
    // The 24-bit clear is not finished in the library: paint the gaps pixel by pixel.
    const gx_rgba grey = {90, 90, 100, 255};
    for (int y = 0; y < sheet->height; ++y)
        for (int x = 0; x < sheet->width; ++x)
            sheet->set_pixel(sheet, x, y, grey);

    for (size_t i = 0; i < pages.size(); ++i) {
        gx_dc *page = pages[i];
        // Page i lies in column i % columns and row i / columns; on a four-column sheet, page 5
        // starts at left 8 + 308 = 316.
        const int left = gap + static_cast<int>(i % columns) * (w + gap);
        const int top = gap + static_cast<int>(i / columns) * (h + gap);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sum[3] = {0, 0, 0};
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        uint8_t rgba[4];
                        page->get_pixel(page, 2 * x + dx, 2 * y + dy, rgba);
                        for (int c = 0; c < 3; ++c)
                            sum[c] += rgba[c];
                    }
                // Integer division truncates the mean, and sums up to 1020 give at most 255; alpha
                // is not averaged but set opaque.
                const gx_rgba mean = {static_cast<uint8_t>(sum[0] / 4), static_cast<uint8_t>(sum[1] / 4),
                                      static_cast<uint8_t>(sum[2] / 4), 255};
                sheet->set_pixel(sheet, left + x, top + y, mean);
            }
    }
    return sheet;
}

} // namespace demo
