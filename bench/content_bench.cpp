// The study content readers: the word page reader against a bare fgets loop
// over the same file (the limit), and the tab-separated chapter reader at
// growing sizes against n log n growth. Time at a million entries also
// carries the cache misses of walking a tree spread over some 180 MB, so the
// growth of the work itself is shown by the comparisons the ordered list
// makes per entry, which an O(n log n) build keeps growing as log n.
#include "bench/inputs.h"
#include "bench/ratio_table.h"

#include "content/olist.h"
#include "content/queue.h"
#include "content/quizdeck.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

// The reader's list is made through the linker's --wrap, so that a benchmark
// can count the comparisons the list makes; while counting is off the
// reader's own comparison goes to the list unchanged.
extern "C" List *__real_createList(ListCompare compare);

namespace {

bool counting = false;
ListCompare counted_compare = nullptr;
size_t comparisons = 0;

int counting_compare(const void *a, const void *b)
{
    ++comparisons;
    return counted_compare(a, b);
}

} // namespace

extern "C" List *__wrap_createList(ListCompare compare)
{
    if (!counting)
        return __real_createList(compare);
    counted_compare = compare;
    return __real_createList(counting_compare);
}

namespace {

void BM_word_pages_fread_quizdeck(benchmark::State &state)
{
    const std::string &path = bench::word_page_file();
    for (auto _ : state) {
        Queue *queue = createQueue();
        const int result = _fread_quizdeck(path.c_str(), queue);
        state.PauseTiming();
        size_t records = 0;
        for (void *record = nullptr; dequeue(queue, &record) == 0; ++records)
            std::free(record);
        destroyQueue(queue);
        if (result != 0 || records != bench::word_page_records()) {
            state.SkipWithError("_fread_quizdeck did not read every record");
            break;
        }
        state.ResumeTiming();
    }
}

// The limit: the same file line by line with fgets into a 128-byte buffer.
void BM_word_pages_fgets(benchmark::State &state)
{
    const std::string &path = bench::word_page_file();
    for (auto _ : state) {
        FILE *file = std::fopen(path.c_str(), "r");
        if (file == nullptr) {
            state.SkipWithError("cannot open the word page file");
            break;
        }
        char line[128];
        size_t lines = 0;
        while (std::fgets(line, sizeof line, file) != nullptr)
            ++lines;
        benchmark::DoNotOptimize(lines);
        std::fclose(file);
    }
}

// The benchmark build reads chapter files from an empty data directory, so
// the name given is the file's full path in the scratch folder.
void BM_chapters_wp_chapter_create2(benchmark::State &state)
{
    const int entries = static_cast<int>(state.range(0));
    const std::string &path = bench::chapter_file(entries);
    for (auto _ : state) {
        List *list = wp_chapter_create2(path.c_str());
        state.PauseTiming();
        const int count = countNodes(list);
        destroyList(list);
        if (count != entries) {
            state.SkipWithError("wp_chapter_create2 did not list every entry");
            break;
        }
        state.ResumeTiming();
    }
}

// The same reads, counting the list's comparisons per entry. The count does
// not vary between runs, so one iteration tells it.
void BM_chapters_comparisons(benchmark::State &state)
{
    const int entries = static_cast<int>(state.range(0));
    const std::string &path = bench::chapter_file(entries);
    counting = true;
    comparisons = 0;
    for (auto _ : state) {
        List *list = wp_chapter_create2(path.c_str());
        destroyList(list);
    }
    counting = false;
    state.counters["comparisons"] =
        static_cast<double>(comparisons) / (static_cast<double>(state.iterations()) * entries);
}

BENCHMARK(BM_word_pages_fread_quizdeck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_word_pages_fgets)->Unit(benchmark::kMillisecond);
// Its rows show growth, with no target: fewer repetitions of the long runs.
BENCHMARK(BM_chapters_wp_chapter_create2)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Repetitions(9)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_chapters_comparisons)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

double growth(double n, double from)
{
    return std::log2(n) / std::log2(from);
}

// Times per entry: both sides are divided by the larger count, so the
// 10,000-entry time is scaled by the ratio of the counts as well.
const bench::RatioRows rows({
    {"_fread_quizdeck 100 MB word pages vs bare fgets loop", "BM_word_pages_fread_quizdeck",
     "BM_word_pages_fgets", 2.0},
    bench::Comparison("wp_chapter_create2 100,000 entries: comparisons per entry vs log n growth",
                      "BM_chapters_comparisons/100000/iterations:1/repeats:1",
                      "BM_chapters_comparisons/10000/iterations:1/repeats:1", 1.10)
        .count("comparisons", "per entry")
        .scaled(growth(1e5, 1e4), "10,000 scaled by log n"),
    bench::Comparison("wp_chapter_create2 1,000,000 entries: comparisons per entry vs log n growth",
                      "BM_chapters_comparisons/1000000/iterations:1/repeats:1",
                      "BM_chapters_comparisons/10000/iterations:1/repeats:1", 1.10)
        .count("comparisons", "per entry")
        .scaled(growth(1e6, 1e4), "10,000 scaled by log n"),
    bench::Comparison("wp_chapter_create2 100,000 entries: time per entry vs log n growth",
                      "BM_chapters_wp_chapter_create2/100000/repeats:9",
                      "BM_chapters_wp_chapter_create2/10000/repeats:9")
        .per(1e5, "entry")
        .scaled(10 * growth(1e5, 1e4), "10,000 scaled by log n"),
    bench::Comparison("wp_chapter_create2 1,000,000 entries: time per entry vs log n growth",
                      "BM_chapters_wp_chapter_create2/1000000/repeats:9",
                      "BM_chapters_wp_chapter_create2/10000/repeats:9")
        .per(1e6, "entry")
        .scaled(100 * growth(1e6, 1e4), "10,000 scaled by log n"),
});

} // namespace
