// studycheck's preview of a course at a real size: 50 chapters, 5,000 word
// pages, 500 pictures. Drawn from nothing (processor time a page, all
// threads, against zlib level 6 on a page's raw RGB pixels: preview_bench's
// BM_zlib6_page_rgb), drawn again after one word page changed (wall time,
// against checking the course alone), and pages a second on one core and on
// all. studycheck runs as a child process.
#include "bench/child_run.h"
#include "bench/inputs.h"
#include "bench/ratio_table.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kChapters = 50;
constexpr int kPagesPerChapter = 100;
// 5,000 pages, the divisor of both rates that render_from_nothing reports.
constexpr int kPages = kChapters * kPagesPerChapter;
constexpr int kPictures = 500;

// Runs studycheck with args, its output thrown away.
bench::ChildRun run_studycheck(const std::vector<std::string> &args)
{
    return bench::run_child(STUDYCHECK_BIN, args);
}

// A 48 x 48 24-bit BMP of one colour with a band of another.
void write_picture(const std::string &path, int n)
{
    constexpr int kSide = 48;
    // A 14-byte file header and a 40-byte info header come before the pixels; a row is 48 x 3 =
    // 144 bytes, a multiple of 4, so rows need no padding.
    std::string bmp(54 + kSide * kSide * 3, '\0');
    // Writes v little-endian, low byte first.
    const auto put32 = [&](std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = static_cast<char>(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<uint32_t>(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, kSide);
    put32(22, kSide);
    // Planes (1) and bits per pixel (24) share one write as two 16-bit fields; the compression
    // field at 30 stays zero, meaning none.
    put32(26, 1 | (24 << 16));
    put32(34, kSide * kSide * 3);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            char *p = &bmp[54 + 3 * (y * kSide + x)];
            // The picture has six 8-row bands and n picks one of them: picture 7 colours rows 8 to
            // 15 differently.
            const bool band = y / 8 == n % 6;
            // Bytes go blue, green, red; the cast keeps the low 8 bits, so picture 7's blue is 7 x
            // 37 = 259, stored as 3.
            p[0] = static_cast<char>(band ? 40 : n * 37);
            p[1] = static_cast<char>(band ? 200 : n * 11);
            p[2] = static_cast<char>(band ? 90 : 255 - n);
        }
    std::ofstream(path, std::ios::binary) << bmp;
}

std::string chapter_file(int c)
{
    return "c" + std::to_string(c) + ".wp";
}

// The word pages of chapter c; page 1 of chapter 1 asks `first_query`.
std::string chapter_pages(int c, const std::string &first_query)
{
    std::string text;
    for (int i = 1; i <= kPagesPerChapter; ++i) {
        // n numbers the pages across the whole course, 1 to 5,000, so page i of chapter c is (c -
        // 1) x 100 + i.
        const int n = (c - 1) * kPagesPerChapter + i;
        text += "#\r\nquery=" +
                (n == 1 ? first_query : "Question " + std::to_string(n) + ": which one is it?") +
                "\r\npath=pics\r\n";
        // Four pictures a page out of the 500: page 1 shows p7, p138, p269 and p400.
        for (int k = 0; k < 4; ++k)
            text += "pic" + std::to_string(k + 1) + "=p" +
                    std::to_string((n * 7 + k * 131) % kPictures) + ".bmp\r\n";
        // Answers run 2, 3, 4, 1 over pages 1 to 4 and then repeat.
        text += "ans=" + std::to_string(n % 4 + 1) + "\r\ntimeout=30\r\n";
    }
    return text + "#\r\n";
}

const std::string &course()
{
    // The course is written once, on first use; later calls return the same folder, and a folder
    // left by an earlier run is written over in place.
    static const std::string dir = [] {
        const std::string d = bench::scratch_dir() + "course/";
        mkdir(d.c_str(), 0755);
        mkdir((d + "pics").c_str(), 0755);
        for (int p = 0; p < kPictures; ++p)
            write_picture(d + "pics/p" + std::to_string(p) + ".bmp", p);
        std::ofstream index(d + "chapters.idx", std::ios::binary);
        std::ofstream table(d + "chapters.tsv", std::ios::binary);
        for (int c = 1; c <= kChapters; ++c) {
            // Each chapter gets a record in chapters.idx naming its number, title, picture folder
            // and word page file, and a line in chapters.tsv with its number and title.
            index << "#\r\nspace=" << c << "\r\ntitle=Chapter " << c
                  << "\r\npath=pics\r\nfile=" << chapter_file(c) << "\r\n";
            table << c << "\tChapter " << c << "\r\n";
            // Every chapter starts with the unchanged first query, whatever an earlier process
            // left in c1.wp.
            std::ofstream(d + chapter_file(c), std::ios::binary)
                << chapter_pages(c, "Question 1: which one is it?");
        }
        index << "#\r\n";
        return d;
    }();
    return dir;
}

// The course drawn from nothing into a new folder each time, on `jobs`
// threads (0: studycheck's default, one a processor).
void render_from_nothing(benchmark::State &state, int jobs)
{
    // Shared by both benchmarks that call this, so every render goes into a folder that no run has
    // drawn into before.
    static int runs = 0;
    bench::ChildRun run;
    for (auto _ : state) {
        std::vector<std::string> args{
            course(), "--render", bench::scratch_dir() + "course-out-" + std::to_string(++runs)};
        if (jobs > 0)
            args.push_back("-j" + std::to_string(jobs));
        run = run_studycheck(args);
        if (!run.ok) {
            state.SkipWithError("studycheck failed");
            return;
        }
    }
    // Rates come from the last run only; with one iteration, each repetition reports its own. 20 s
    // of processor time gives 1000 x 20 / 5000 = 4 ms a page, and 10 s of wall time gives 500
    // pages a second.
    state.counters["ms_per_page"] = 1000 * run.cpu_seconds / kPages;
    state.counters["pages_per_s"] = kPages / run.wall_seconds;
}

void BM_course_from_nothing(benchmark::State &state)
{
    render_from_nothing(state, 0);
}

void BM_course_from_nothing_one_core(benchmark::State &state)
{
    render_from_nothing(state, 1);
}

// One word page changed between runs into the same folder.
void BM_course_one_page_changed(benchmark::State &state)
{
    const std::string out = bench::scratch_dir() + "course-again";
    // This first render runs outside the timed loop and fills out, so each timed run renders into
    // a folder that already holds the whole course.
    if (!run_studycheck({course(), "--render", out}).ok) {
        state.SkipWithError("studycheck failed");
        return;
    }
    int turn = 0;
    bench::ChildRun run;
    for (auto _ : state) {
        state.PauseTiming();
        // turn makes each rewrite differ from the one before, so every run sees a changed page;
        // the first asks "Changed 1: which one is it?". Chapter 1 stays changed for the rest of
        // the process.
        std::ofstream(course() + chapter_file(1), std::ios::binary)
            << chapter_pages(1, "Changed " + std::to_string(++turn) + ": which one is it?");
        state.ResumeTiming();
        run = run_studycheck({course(), "--render", out});
        if (!run.ok) {
            state.SkipWithError("studycheck failed");
            return;
        }
    }
    state.counters["seconds"] = run.wall_seconds;
}

void BM_course_check(benchmark::State &state)
{
    bench::ChildRun run;
    for (auto _ : state) {
        // Without --render, studycheck only checks the course.
        run = run_studycheck({course()});
        if (!run.ok) {
            state.SkipWithError("studycheck failed");
            return;
        }
    }
    state.counters["seconds"] = run.wall_seconds;
}

} // namespace

// One iteration per repetition, so each sample is one studycheck run.
BENCHMARK(BM_course_from_nothing)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);
BENCHMARK(BM_course_from_nothing_one_core)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(2);
BENCHMARK(BM_course_one_page_changed)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_course_check)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Each Comparison names this file's benchmark, the one it is set against and the counter compared;
// each entry of the second list names one benchmark, one counter and its unit.
static bench::RatioRows course_rows(
    {
        bench::Comparison("studycheck --render, a 5,000-page course from nothing: processor time "
                          "a page, all threads, vs zlib level 6 on its raw RGB pixels",
                          "BM_course_from_nothing/iterations:1/repeats:2", "BM_zlib6_page_rgb", 1.0)
            .count("ms_per_page", "ms"),
        bench::Comparison("studycheck --render on the 5,000-page course again after one word "
                          "page changed vs checking it alone",
                          "BM_course_one_page_changed/iterations:1/repeats:3",
                          "BM_course_check/iterations:1/repeats:3", 2.0)
            .count("seconds", "s"),
    },
    {
        {"studycheck --render, the 5,000-page course from nothing on one core: pages a second",
         "BM_course_from_nothing_one_core/iterations:1/repeats:2", "pages_per_s", "pages/s"},
        {"studycheck --render, the 5,000-page course from nothing on every core: pages a second",
         "BM_course_from_nothing/iterations:1/repeats:2", "pages_per_s", "pages/s"},
    });
