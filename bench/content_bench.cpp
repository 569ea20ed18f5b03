// The study content readers: the word page reader against a bare fgets loop
// over the same file (the limit), and the tab-separated chapter reader at
// growing sizes against n log n growth.
#include "bench/inputs.h"
#include "bench/ratio_table.h"

#include "content/olist.h"
#include "content/queue.h"
#include "content/quizdeck.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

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

BENCHMARK(BM_word_pages_fread_quizdeck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_word_pages_fgets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_chapters_wp_chapter_create2)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

double n_log_n(double n) { return n * std::log2(n); }

const bench::RatioRows rows({
    {"_fread_quizdeck 100 MB word pages vs bare fgets loop", "BM_word_pages_fread_quizdeck",
     "BM_word_pages_fgets", 2.0},
    bench::Comparison("wp_chapter_create2 100,000 entries vs n log n from 10,000",
                      "BM_chapters_wp_chapter_create2/100000",
                      "BM_chapters_wp_chapter_create2/10000", 2.0)
        .scaled(n_log_n(1e5) / n_log_n(1e4), "10,000 scaled by n log n"),
    bench::Comparison("wp_chapter_create2 1,000,000 entries vs n log n from 10,000",
                      "BM_chapters_wp_chapter_create2/1000000",
                      "BM_chapters_wp_chapter_create2/10000", 2.0)
        .scaled(n_log_n(1e6) / n_log_n(1e4), "10,000 scaled by n log n"),
});

} // namespace
