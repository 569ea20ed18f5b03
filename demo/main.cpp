// ebook_demo: plays the e-book device's application on the sample study
// data. It reads the chapter index in both forms and the word pages, renders
// every word page into a 600 x 800 16-bit screen (title and query in a real
// font, four pictures from BMP and JPEG files, numbered answer boxes, icons
// cut from a PNG sprite sheet), writes each screen and an overview as PNG
// files, and then shows the serial tools at work over pseudo-terminals.
//
//   ebook_demo [OUTDIR]
//
// The data directory (the samples with their pictures) and the font are
// fixed at build time.
#include "demo/serial_show.h"
#include "demo/study_data.h"

#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "gx/glyphtext/glyphtext.h"
#include "gx/tilesheet/tilesheet.h"
#include "tools/context_png/context_png.h"
#include "tools/page_renderer/icon_sheet.h"
#include "tools/page_renderer/overview.h"
#include "tools/page_renderer/page_renderer.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#ifndef DEMO_DATA_DIR
#error "DEMO_DATA_DIR must name the sample data directory"
#endif

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    const std::string out_dir = argc > 1 ? argv[1] : DEMO_OUT_DIR;
    std::printf("E-book page simulator\n=====================\n\n");

    auto start = Clock::now();
    std::vector<demo::Chapter> chapters = demo::read_study_data(DEMO_DATA_DIR);
    const double read_ms = ms_since(start);
    int total = 0;
    for (const auto &c : chapters)
        total += static_cast<int>(c.pages.size());
    if (total == 0) {
        std::printf("No word pages found in %s\n", DEMO_DATA_DIR);
        return 1;
    }

    if (gx_set_font(pages::page_font()) != GX_OK)
        std::printf("Cannot open the font %s: text is left out\n", pages::page_font());
    gx_imagelist *icons = pages::open_icons(DEMO_DATA_DIR);
    if (icons == nullptr)
        std::printf("Cannot cut the sprite sheet %s%s: icons are left out\n", DEMO_DATA_DIR,
                    pages::icon_sheet_name());
    else
        std::printf("Sprite sheet %s cut into %d icons\n", pages::icon_sheet_name(), icons->count);

    std::printf("\nRendering %d pages into %s\n", total, out_dir.c_str());
    start = Clock::now();
    pages::OverviewSheet overview(total, 4, 2);
    int number = 0, failures = 0;
    for (const auto &chapter : chapters)
        for (const auto &page : chapter.pages) {
            ++number;
            std::vector<std::string> missing;
            pages::PageRequest request{&chapter.record, &page, number,  total,
                                       DEMO_DATA_DIR,   icons, &missing};
            gx_dc *screen = pages::render_page(request);
            for (const std::string &picture : missing)
                std::printf("  cannot load %s\n", picture.c_str());
            const std::string path = out_dir + "/page-" + std::to_string(number) + ".png";
            if (screen == nullptr || context_write_png(screen, path.c_str()) != 0) {
                std::printf("  page %d: cannot render or write %s\n", number, path.c_str());
                ++failures;
                gx_bmp_close(screen);
                continue;
            }
            std::printf("  page %d: %s  (%s)\n", number, path.c_str(), page.query);
            overview.add(number - 1, screen);
            gx_bmp_close(screen);
        }
    const double render_ms = ms_since(start);

    const std::string overview_path = out_dir + "/overview.png";
    if (!overview.ok() || context_write_png(overview.sheet(), overview_path.c_str()) != 0) {
        std::printf("  cannot write %s\n", overview_path.c_str());
        ++failures;
    } else {
        std::printf("  overview: %s\n", overview_path.c_str());
    }
    gx_imagelist_close(icons);

    std::printf("\nTimings: study data %.1f ms, %d pages rendered and written in %.1f ms "
                "(%.1f ms a page)\n",
                read_ms, number, render_ms, render_ms / number);

    failures += demo::show_serial_tools() ? 0 : 1;

    std::printf("\nThe pages are in %s: page-1.png to page-%d.png and overview.png\n",
                out_dir.c_str(), number);
    return failures == 0 ? 0 : 1;
}
