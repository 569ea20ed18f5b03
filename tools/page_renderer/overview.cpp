// Thumbnails of rendered pages on one overview sheet.
#include "tools/page_renderer/overview.h"

#include "tools/page_renderer/page_renderer.h"
#include "gx/dibfile/dibfile.h"

#include <algorithm>
#include <cstdint>

namespace pages {
namespace {
// Pixels of grey ground around the sheet's edge and between neighbouring thumbnails.
constexpr int kGap = 8;
}

// Columns are held to 1..pages, so 3 pages asked for in 5 columns make a sheet 3 slots wide. A
// shrink under 1 becomes 1, which keeps the divisions below defined.
OverviewSheet::OverviewSheet(int pages, int columns, int shrink)
    : columns_(std::max(1, std::min(columns, pages))), shrink_(std::max(1, shrink))
{
    if (pages < 1)
        return;
    const int w = kScreenWidth / shrink_, h = kScreenHeight / shrink_;
    // Rows round up: 10 pages in 4 columns need 3 rows.
    const int rows = (pages + columns_ - 1) / columns_;
    sheet_ = gx_bmp_create(kGap + columns_ * (w + kGap), kGap + rows * (h + kGap), 24, 0);
    if (sheet_ == nullptr)
        return;
    // The 24-bit clear is not finished in the library: paint the ground pixel by pixel.
    const gx_rgba grey = {90, 90, 100, 255};
    for (int y = 0; y < sheet_->height; ++y)
        for (int x = 0; x < sheet_->width; ++x)
            sheet_->set_pixel(sheet_, x, y, grey);
}

OverviewSheet::~OverviewSheet()
{
    gx_bmp_close(sheet_);
}

template <typename Rgb>
void OverviewSheet::place(int slot, int width, int height, Rgb rgb)
{
    // A page larger than the screen is cut to the screen's size. Every slot is sized for a full
    // screen, so a smaller page fills only its slot's top-left. Columns and rows left over beyond
    // a whole multiple of shrink are dropped.
    const int w = std::min(width, kScreenWidth) / shrink_;
    const int h = std::min(height, kScreenHeight) / shrink_;
    const int left = kGap + (slot % columns_) * (kScreenWidth / shrink_ + kGap);
    const int top = kGap + (slot / columns_) * (kScreenHeight / shrink_ + kGap);
    const int area = shrink_ * shrink_;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < shrink_; ++dy)
                for (int dx = 0; dx < shrink_; ++dx) {
                    uint8_t p[4];
                    rgb(shrink_ * x + dx, shrink_ * y + dy, p);
                    for (int c = 0; c < 3; ++c)
                        sum[c] += p[c];
                }
            // Each channel is the truncated mean of its block: with shrink 2, the values 10, 11,
            // 11, 11 sum to 43 and give 10.
            const gx_rgba mean = {static_cast<uint8_t>(sum[0] / area),
                                  static_cast<uint8_t>(sum[1] / area),
                                  static_cast<uint8_t>(sum[2] / area), 255};
            sheet_->set_pixel(sheet_, left + x, top + y, mean);
        }
}

void OverviewSheet::add(int slot, gx_dc *page)
{
    if (sheet_ == nullptr || page == nullptr)
        return;
    place(slot, page->width, page->height,
          [&](int x, int y, uint8_t *rgba) { page->get_pixel(page, x, y, rgba); });
}

} // namespace pages
