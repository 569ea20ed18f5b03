// The table of ratios: rows registered by the benchmark files, filled from
// the medians of the repetitions of one run.
#include "bench/ratio_table.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

namespace bench {

namespace {

// A function-local static, so RatioRows objects built during static initialisation of other files
// find the vector already constructed, whatever order those files are initialised in. Rows print
// in the order they were registered.
std::vector<Comparison> &comparisons()
{
    static std::vector<Comparison> rows;
    return rows;
}

// The same registry, for the rows with no reference.
std::vector<Rate> &rates()
{
    static std::vector<Rate> rows;
    return rows;
}

// Takes the values by copy, so sorting leaves the caller's data in order. For example, {3, 1, 2}
// gives 2, and {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The pattern receives value first, then suffix. The text is cut to 95 characters.
std::string format(const char *pattern, double value, const char *suffix = "")
{
    char text[96];
    std::snprintf(text, sizeof text, pattern, value, suffix);
    return text;
}

// Three significant digits in the largest unit that keeps the value >= 1.
std::string format_time(double seconds, const char *per = nullptr)
{
    static const struct {
        double scale;
        const char *unit;
    } units[] = {{1, "s"}, {1e-3, "ms"}, {1e-6, "us"}, {1e-9, "ns"}};
    // Set before the loop so that a value below one nanosecond, which no unit matches, is still
    // shown in ns.
    std::string unit = "ns";
    double value = seconds / 1e-9;
    // Units run from largest to smallest, and the first whose scale is at most seconds wins. For
    // example, 0.0042 s fails at 1 and matches 1e-3, giving 4.2 and "4.20 ms", or "4.20 ms/pixel"
    // when per is given.
    for (const auto &u : units) {
        if (seconds >= u.scale) {
            value = seconds / u.scale;
            unit = u.unit;
            break;
        }
    }
    // Zero, one or two decimals by magnitude keep three significant digits: 123 ms, 12.3 ms, 1.23
    // ms.
    std::string text = format(value >= 100  ? "%.0f %s"
                              : value >= 10 ? "%.1f %s"
                                            : "%.2f %s",
                              value, unit.c_str());
    return per != nullptr ? text + "/" + per : text;
}

std::string format_rate(double per_second, const char *unit)
{
    static const struct {
        double scale;
        const char *prefix;
    } prefixes[] = {{1e9, "G"}, {1e6, "M"}, {1e3, "k"}, {1, ""}};
    for (const auto &p : prefixes) {
        // The last prefix always matches, so values below 1000, zero included, print with no
        // prefix. For example, 2.5e6 with "glyphs/s" gives "2.50 Mglyphs/s".
        if (per_second >= p.scale || p.scale == 1) {
            const double value = per_second / p.scale;
            return format(value >= 100  ? "%.0f"
                          : value >= 10 ? "%.1f"
                                        : "%.2f",
                          value) +
                   " " + p.prefix + unit;
        }
    }
    return {};
}

std::string format_ratio(double ratio)
{
    // Below 0.1 a third decimal keeps a digit that would otherwise be lost, e.g. 0.042 rather than
    // 0.04.
    return format(ratio < 0.1 ? "%.3f" : "%.2f", ratio);
}

// One Markdown table row, e.g. "| a | b |".
void print_row(const std::vector<std::string> &cells)
{
    std::string line = "|";
    for (const std::string &cell : cells)
        line += " " + cell + " |";
    std::puts(line.c_str());
}

} // namespace

RatioRows::RatioRows(std::initializer_list<Comparison> added,
                     std::initializer_list<Rate> added_rates)
{
    comparisons().insert(comparisons().end(), added);
    rates().insert(rates().end(), added_rates);
}

bool TableReporter::ReportContext(const Context &context)
{
    // Progress goes to standard error, leaving standard output for the table alone. Returning true
    // lets the run go on.
    std::cerr << "Benchmarks on " << context.cpu_info.num_cpus << " CPUs at "
              << context.cpu_info.cycles_per_second / 1e6 << " MHz; times are CPU time, "
              << "medians of the repetitions.\n";
    return true;
}

void TableReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        // Aggregate rows (mean, median) are skipped. Each repetition arrives as its own iteration
        // run and adds one entry below.
        if (run.run_type != Run::RT_Iteration)
            continue; // medians are taken here, over the repetitions
        // The entry is created on first sight of the name. An error is kept once set and makes the
        // whole row an error in the table.
        Measured &m = measured_[run.benchmark_name()];
        if (run.error_occurred) {
            m.error = run.error_message;
            std::cerr << "  " << run.benchmark_name() << ": error: " << run.error_message << "\n";
            continue;
        }
        // The adjusted CPU time is in run.time_unit, and dividing by its multiplier gives seconds.
        // For example, 12.5 with kMillisecond becomes 0.0125 s.
        const double seconds =
            run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        m.seconds.push_back(seconds);
        for (const auto &counter : run.counters)
            m.counters[counter.first].push_back(counter.second.value);
        std::cerr << "  " << run.benchmark_name() << "  " << format_time(seconds) << "\n";
    }
}

const TableReporter::Measured *TableReporter::find(const std::string &name) const
{
    auto it = measured_.find(name);
    return it == measured_.end() ? nullptr : &it->second;
}

// The cells of a comparison row; false with the reason when either side has
// no value.
bool TableReporter::fill_cells(const Comparison &row, const Measured &ours, const Measured &ref,
                               Cells &cells, std::string &error) const
{
    // The benchmark's own error is reported first, then the reference's. Either one fails the row.
    error = !ours.error.empty() ? ours.error : ref.error;
    if (!error.empty())
        return false;
    double ours_value, ref_value;
    if (row.counter.empty()) {
        if (ours.seconds.empty() || ref.seconds.empty()) {
            error = "no time measured";
            return false;
        }
        // Each side is divided by the items handled per iteration. For example, a 0.02 s median
        // over 4096 x 4096 = 16,777,216 pixels gives about 1.19 ns/pixel.
        ours_value = median(ours.seconds) / row.items;
        ref_value = median(ref.seconds) / row.items * row.reference_scale;
        cells.ours = format_time(ours_value, row.item_unit);
        cells.reference = format_time(ref_value, row.item_unit);
    } else {
        const auto ours_counter = ours.counters.find(row.counter);
        const auto ref_counter = ref.counters.find(row.counter);
        if (ours_counter == ours.counters.end() || ref_counter == ref.counters.end()) {
            error = "no counter " + row.counter;
            return false;
        }
        // Counters are compared as medians directly; items and item_unit play no part on this
        // path.
        ours_value = median(ours_counter->second);
        ref_value = median(ref_counter->second) * row.reference_scale;
        cells.ours = format("%.2f %s", ours_value, row.counter_unit);
        cells.reference = format("%.2f %s", ref_value, row.counter_unit);
    }
    if (!row.reference_note.empty())
        cells.reference += " (" + row.reference_note + ")";
    // For example, 0.030 / 0.025 gives 1.2, which misses a target of 1.05.
    cells.ratio = ours_value / ref_value;
    return true;
}

int TableReporter::print_table() const
{
    int failed = 0;
    std::puts("");
    print_row({"case", "ours", "reference", "ratio", "target", "met?"});
    print_row({"---", "---:", "---:", "---:", "---:", "---"});
    for (const Comparison &row : comparisons()) {
        const Measured *ours = find(row.ours);
        const Measured *ref = find(row.reference);
        // Such rows are left out and not counted as failed.
        if (ours == nullptr || ref == nullptr)
            continue; // not run: filtered out or not built
        Cells cells;
        std::string error;
        if (!fill_cells(row, *ours, *ref, cells, error)) {
            print_row({row.label, "error", "error", "-", "-", error});
            ++failed;
            continue;
        }
        std::string target = "-", met = "-";
        // A max_ratio of 0 means the row has no target, so both cells show "-".
        if (row.max_ratio > 0) {
            target = "<= " + format_ratio(row.max_ratio);
            met = cells.ratio <= row.max_ratio ? "yes" : "NO";
        }
        print_row({row.label, cells.ours, cells.reference, format_ratio(cells.ratio), target, met});
    }
    for (const Rate &row : rates()) {
        const Measured *m = find(row.benchmark);
        if (m == nullptr)
            continue;
        auto counter = m->counters.find(row.counter);
        // A missing or empty counter shows "error" here but, unlike a comparison row, does not add
        // to the failed count.
        const std::string value = counter == m->counters.end() || counter->second.empty()
                                      ? "error"
                                      : format_rate(median(counter->second), row.unit);
        print_row({row.label, value, "-", "-", "-", "-"});
    }
    std::puts("");
    std::puts("ratio = ours / reference: medians of CPU time (or of a count) over the repetitions "
              "of one run; below 1 ours is faster.");
    return failed;
}

} // namespace bench
