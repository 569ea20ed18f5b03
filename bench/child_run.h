// child_run.h - a program run as a child process for a benchmark, its
// output thrown away, measured by what the kernel counted for it.
#ifndef BENCH_CHILD_RUN_H
#define BENCH_CHILD_RUN_H

#include <string>
#include <vector>

namespace bench {

struct ChildRun {
    bool ok = false;         // it ended with status 0
    double cpu_seconds = 0;  // its user and system time, all its threads
    double wall_seconds = 0; // from the start to its end
};

// Runs program with args, standard output and standard error sent to
// /dev/null, and waits for it.
ChildRun run_child(const char *program, const std::vector<std::string> &args);

struct WatchedRun {
    bool ok = false;         // it ended with status 0 or 1 (a checker's problems found)
    double wall_seconds = 0; // from the start to its end
    double peak_mib = 0;     // its peak resident memory (VmHWM), read while it runs
};

// Runs program with args, standard output into out (created or truncated)
// and standard error to /dev/null, reading its peak memory from /proc
// every 5 ms until it ends: the program's own figure, not this process's.
WatchedRun run_watched(const char *program, const std::vector<std::string> &args,
                       const std::string &out = "/dev/null");

} // namespace bench

#endif // BENCH_CHILD_RUN_H
