// studycheck on large data sets, against reading the same bytes: a 100 MB
// word page file, and 40,000 word page files of one page each. studycheck
// runs as its own process; its wall time and its peak resident memory
// (VmHWM, read from /proc while it runs: the figure of the program alone)
// are counters, and the reference reads every file of the data set through
// read(2) into one buffer.
#include "bench/child_run.h"
#include "bench/inputs.h"
#include "bench/ratio_table.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kManyFiles = 40000;
constexpr std::uint64_t kLargeBytes = 100ull << 20;

void write_text(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string page_lines(int n)
{
    return "#\r\nquery=Page " + std::to_string(n) +
           "\r\npath=pics\r\npic1=a.bmp\r\npic2=a.bmp\r\npic3=a.bmp\r\npic4=a.bmp\r\nans=1\r\n"
           "timeout=30\r\n";
}

// A data set with one chapter on a 100 MB word page file: 10,000 pages,
// then lines of 1 MiB (comments) up to half the size, then record marks.
const std::string &large_file_set()
{
    static const std::string dir = [] {
        const std::string d = bench::scratch_dir() + "study-large/";
        mkdir(d.c_str(), 0755);
        mkdir((d + "pics").c_str(), 0755);
        bench::write_small_bmp(d + "pics/a.bmp");
        write_text(d + "chapters.idx",
                   "#\r\nspace=1\r\ntitle=Large\r\npath=pics\r\nfile=large.wp\r\n#\r\n");
        std::ofstream out(d + "large.wp", std::ios::binary);
        std::uint64_t written = 0;
        for (int i = 1; i <= 10000; ++i) {
            const std::string page = page_lines(i);
            out << page;
            written += page.size();
        }
        out << "#\r\n";
        written += 3;
        const std::string comment = "//" + std::string((1 << 20) - 4, 'c') + "\r\n";
        for (; written + comment.size() <= kLargeBytes / 2; written += comment.size())
            out << comment;
        const std::string marks = [] {
            std::string m;
            for (int i = 0; i < 4096; ++i)
                m += "#\r\n";
            return m;
        }();
        for (; written + marks.size() <= kLargeBytes; written += marks.size())
            out << marks;
        return d;
    }();
    return dir;
}

// A data set of 40,000 chapters, each on a word page file of its own.
const std::string &many_files_set()
{
    static const std::string dir = [] {
        const std::string d = bench::scratch_dir() + "study-many/";
        mkdir(d.c_str(), 0755);
        mkdir((d + "pics").c_str(), 0755);
        bench::write_small_bmp(d + "pics/a.bmp");
        std::ofstream index(d + "chapters.idx", std::ios::binary);
        for (int i = 1; i <= kManyFiles; ++i) {
            const std::string name = "w" + std::to_string(i) + ".wp";
            index << "#\r\nspace=1\r\ntitle=Chapter " << i << "\r\npath=pics\r\nfile=" << name
                  << "\r\n";
            write_text(d + name, page_lines(i) + "#\r\n");
        }
        index << "#\r\n";
        return d;
    }();
    return dir;
}

// Every file under dir read through read(2).
std::uint64_t read_all(const std::string &dir)
{
    std::vector<char> buffer(1 << 16);
    std::uint64_t total = 0;
    const auto read_one = [&](const std::string &path) {
        const int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0)
            return;
        for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;)
            total += static_cast<std::uint64_t>(n);
        close(fd);
    };
    read_one(dir + "chapters.idx");
    read_one(dir + "pics/a.bmp");
    if (dir.find("study-many") != std::string::npos)
        for (int i = 1; i <= kManyFiles; ++i)
            read_one(dir + "w" + std::to_string(i) + ".wp");
    else
        read_one(dir + "large.wp");
    return total;
}

// Runs studycheck on dir; sets seconds and peak_MiB, false when it failed.
bool run_studycheck(const std::string &dir, double &seconds, double &peak_mib)
{
    const bench::WatchedRun run = bench::run_watched(STUDYCHECK_BIN, {dir});
    seconds = run.wall_seconds;
    peak_mib = run.peak_mib;
    return run.ok;
}

void run_case(benchmark::State &state, const std::string &dir)
{
    double seconds = 0, peak = 0;
    for (auto _ : state)
        if (!run_studycheck(dir, seconds, peak))
            state.SkipWithError("studycheck failed");
    state.counters["seconds"] = seconds;
    state.counters["peak_MiB"] = peak;
}

void read_case(benchmark::State &state, const std::string &dir)
{
    double seconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(read_all(dir));
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["seconds"] = seconds;
}

void BM_studycheck_100MB_file(benchmark::State &state)
{
    run_case(state, large_file_set());
}
void BM_studycheck_100MB_file_read(benchmark::State &state)
{
    read_case(state, large_file_set());
}
void BM_studycheck_40000_files(benchmark::State &state)
{
    run_case(state, many_files_set());
}
void BM_studycheck_40000_files_read(benchmark::State &state)
{
    read_case(state, many_files_set());
}

} // namespace

BENCHMARK(BM_studycheck_100MB_file)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_studycheck_100MB_file_read)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(BM_studycheck_40000_files)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_studycheck_40000_files_read)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

static bench::RatioRows studycheck_rows(
    {
        bench::Comparison(
            "studycheck on a 100 MB word page file (10,000 pages) vs reading its bytes",
            "BM_studycheck_100MB_file/iterations:1/repeats:3",
            "BM_studycheck_100MB_file_read/iterations:1/repeats:3")
            .count("seconds", "s"),
        bench::Comparison("studycheck on 40,000 word page files vs reading their bytes",
                          "BM_studycheck_40000_files/iterations:1/repeats:3",
                          "BM_studycheck_40000_files_read/iterations:1/repeats:3")
            .count("seconds", "s"),
    },
    {
        {"studycheck on a 100 MB word page file: peak memory",
         "BM_studycheck_100MB_file/iterations:1/repeats:3", "peak_MiB", "MiB"},
        {"studycheck on 40,000 word page files: peak memory",
         "BM_studycheck_40000_files/iterations:1/repeats:3", "peak_MiB", "MiB"},
    });
