// studycheck's preview: rendering, checking and writing a word page (the
// whole program on a data set of 50 pages, process start and font included,
// divided by the pages) against compressing the page's raw RGB pixels once
// with zlib at level 6, the least a PNG of the page can cost. The program
// runs as a child process, so both sides are compared by a counter, the
// processor time per page (the child's user and system time, both of its
// threads included).
#include "bench/child_run.h"
#include "bench/inputs.h"
#include "bench/ratio_table.h"

#include "gx/dibfile/dibfile.h"
#include "gx/glyphtext/glyphtext.h"
#include "tools/page_renderer/icon_sheet.h"
#include "tools/page_renderer/page_png.h"
#include "tools/page_renderer/page_renderer.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <ctime>
#include <string>

#include <unistd.h>

namespace {

constexpr int kPages = 50;

// Runs studycheck with args, its output thrown away; the child's processor
// seconds, or -1 when it did not end with status 0.
double run_studycheck(const std::vector<std::string> &args)
{
    const bench::ChildRun run = bench::run_child(STUDYCHECK_BIN, args);
    return run.ok ? run.cpu_seconds : -1;
}

// studycheck's template, its word page file grown to kPages pages.
const std::string &data_set()
{
    static const std::string dir = [] {
        const std::string d = bench::scratch_dir() + "study";
        if (run_studycheck({"--init", d}) < 0)
            std::abort();
        FILE *f = std::fopen((d + "/shapes.wp").c_str(), "wb");
        const char *pictures[] = {"circle.bmp", "square.bmp", "triangle.jpg", "star.bmp"};
        for (int i = 0; i < kPages; ++i) {
            std::fprintf(
                f, "#\r\nquery=Question %d: which one is it? 어느 것일까요?\r\npath=shapes\r\n",
                i + 1);
            for (int k = 0; k < 4; ++k)
                std::fprintf(f, "pic%d=%s\r\n", k + 1, pictures[(i + k) % 4]);
            std::fprintf(f, "ans=%d\r\ntimeout=30\r\n", i % 4 + 1);
        }
        std::fputs("#\r\n", f);
        if (std::fclose(f) != 0)
            std::abort();
        return d;
    }();
    return dir;
}

double thread_seconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

void BM_studycheck_render_page(benchmark::State &state)
{
    const std::string &data = data_set();
    static int runs = 0;
    double seconds = 0;
    for (auto _ : state) {
        // A new folder each time: into an earlier preview, only the pages
        // that changed would be drawn.
        const std::string out = bench::scratch_dir() + "preview-" + std::to_string(++runs);
        const double run = run_studycheck({data, "--render", out});
        if (run < 0) {
            state.SkipWithError("studycheck failed");
            break;
        }
        seconds += run;
    }
    state.counters["ms_per_page"] =
        benchmark::Counter(1000 * seconds / kPages, benchmark::Counter::kAvgIterations);
}

// The raw pixels of the data set's first page, rendered in this process.
const pages::ScreenPixels &first_page()
{
    static const pages::ScreenPixels pixels = [] {
        const std::string dir = data_set() + "/";
        gx_set_font(pages::page_font());
        wp_chapter chapter{};
        std::snprintf(chapter.title, sizeof chapter.title, "Shapes");
        wp_page page{};
        std::snprintf(page.query, sizeof page.query, "Question 1: which one is it? 어느 것일까요?");
        std::snprintf(page.path, sizeof page.path, "shapes");
        std::snprintf(page.pic1, sizeof page.pic1, "circle.bmp");
        std::snprintf(page.pic2, sizeof page.pic2, "square.bmp");
        std::snprintf(page.pic3, sizeof page.pic3, "triangle.jpg");
        std::snprintf(page.pic4, sizeof page.pic4, "star.bmp");
        page.ans = 1;
        page.timeout = 30;
        gx_imagelist *icons = pages::open_icons(dir);
        gx_dc *screen = pages::render_page({&chapter, &page, 1, kPages, dir, icons});
        pages::ScreenPixels p = pages::screen_pixels(screen);
        gx_bmp_close(screen);
        gx_imagelist_close(icons);
        gx_set_font(nullptr);
        return p;
    }();
    return pixels;
}

void BM_zlib6_page_rgb(benchmark::State &state)
{
    const pages::ScreenPixels &page = first_page();
    std::vector<Bytef> packed(compressBound(page.rgb.size()));
    double seconds = 0;
    for (auto _ : state) {
        const double start = thread_seconds();
        uLongf size = packed.size();
        if (compress2(packed.data(), &size, page.rgb.data(), page.rgb.size(), 6) != Z_OK) {
            state.SkipWithError("compress2 failed");
            break;
        }
        benchmark::DoNotOptimize(packed.data());
        seconds += thread_seconds() - start;
    }
    state.counters["ms_per_page"] =
        benchmark::Counter(1000 * seconds, benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_studycheck_render_page)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_zlib6_page_rgb)->Unit(benchmark::kMillisecond);

static bench::RatioRows preview_rows({
    bench::Comparison("studycheck --render, a page rendered, checked and written vs zlib level 6 "
                      "on its raw RGB pixels",
                      "BM_studycheck_render_page", "BM_zlib6_page_rgb", 1.0)
        .count("ms_per_page", "ms"),
});
