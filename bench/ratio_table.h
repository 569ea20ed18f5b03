// ratio_table.h - the one table `make bench` prints: each row sets one of the
// library's benchmarks against a reference benchmark of the same run (the
// physical limit, or a peer library), as the ratio of their median times.
//
// Each benchmark file registers its own rows next to its cases, with a
// static RatioRows object. A row whose benchmarks did not run (filtered out,
// or not built) is left out of the table.
#ifndef BENCH_RATIO_TABLE_H
#define BENCH_RATIO_TABLE_H

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Ours against a reference: ratio = ours time / (reference time x
// reference_scale), so below 1 means ours is faster. max_ratio is the target
// (the ratio at most this), 0 for a row shown without one. A row may compare
// the medians of a counter instead of times.
struct Comparison {
    Comparison(std::string label_, std::string ours_, std::string reference_, double max_ratio_ = 0)
        : label(std::move(label_)), ours(std::move(ours_)), reference(std::move(reference_)),
          max_ratio(max_ratio_)
    {
    }
    // Times shown per item: each benchmark handles `count` of them per iteration.
    Comparison &per(double count, const char *unit)
    {
        items = count;
        item_unit = unit;
        return *this;
    }
    // Compares the medians of a counter of both benchmarks, shown in unit.
    Comparison &count(std::string counter_name, const char *unit)
    {
        counter = std::move(counter_name);
        counter_unit = unit;
        return *this;
    }
    // The reference multiplied by factor, e.g. to extrapolate growth.
    Comparison &scaled(double factor, std::string note)
    {
        reference_scale = factor;
        reference_note = std::move(note);
        return *this;
    }

    std::string label;
    std::string ours; // benchmark names as Google Benchmark reports them
    std::string reference;
    double max_ratio;
    double items = 1;
    const char *item_unit = nullptr;
    double reference_scale = 1;
    std::string reference_note;
    std::string counter; // empty: times
    const char *counter_unit = nullptr;
};

// A throughput that has no reference: the median of a rate counter.
struct Rate {
    std::string label;
    std::string benchmark;
    std::string counter;
    const char *unit; // e.g. "glyphs/s"
};

struct RatioRows {
    RatioRows(std::initializer_list<Comparison> comparisons,
              std::initializer_list<Rate> rates = {});
};

// Receives every repetition of every benchmark, prints one progress line per
// benchmark on standard error, and keeps the times and counters for the table.
class TableReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context &context) override;
    void ReportRuns(const std::vector<Run> &runs) override;

    // Prints the table (Markdown) on standard output; returns the number of
    // rows whose benchmarks failed. A missed target is shown, not failed:
    // on a shared machine one run may land either side of it.
    int print_table() const;

private:
    struct Measured {
        std::vector<double> seconds; // CPU time per iteration, one per repetition
        std::map<std::string, std::vector<double>> counters;
        std::string error;
    };
    struct Cells {
        std::string ours, reference;
        double ratio = 0;
    };
    const Measured *find(const std::string &name) const;
    bool fill_cells(const Comparison &row, const Measured &ours, const Measured &ref, Cells &cells,
                    std::string &error) const;

    std::map<std::string, Measured> measured_;
};

} // namespace bench

#endif // BENCH_RATIO_TABLE_H
