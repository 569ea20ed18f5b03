// gxbench: runs every benchmark with repetitions, interleaved in random
// order so that the machine's changing load falls on ours and the reference
// alike, then prints one table of ratios. Google Benchmark's own flags
// (--benchmark_filter, --benchmark_repetitions, --benchmark_out, ...) are
// accepted and override the defaults below.
#include "bench/inputs.h"
#include "bench/ratio_table.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <vector>

int main(int argc, char **argv)
{
    std::vector<char *> args{argv[0]};
    // Many short repetitions rather than a few long ones: the load of a
    // shared machine comes and goes, and the median of many samples taken
    // in random order rides over it.
    char repetitions[] = "--benchmark_repetitions=21";
    char min_time[] = "--benchmark_min_time=0.15";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.push_back(repetitions);
    args.push_back(min_time);
    args.push_back(interleave);
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;

    // Every buffer comes from a heap that keeps the memory it was given:
    // after its first iteration a case loads into memory that is already
    // mapped, whatever ran before it. Otherwise a large buffer gets fresh
    // pages (their faults costing more than some of the work measured) or
    // reused ones, at random, and the samples of one case differ severalfold.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);

    bench::scratch_dir(); // made before the first case, removed at exit
    bench::TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const int failed = reporter.print_table();
    benchmark::Shutdown();
    return failed == 0 ? 0 : 1;
}
