// child_run.h - a program run as a child process for a benchmark, its
// output thrown away, measured by what the kernel counted for it.
#ifndef BENCH_CHILD_RUN_H
#define BENCH_CHILD_RUN_H

#include <string>
#include <vector>

namespace bench {

struct ChildRun {
    bool ok = false;          // it ended with status 0
    double cpu_seconds = 0;   // its user and system time, all its threads
    double wall_seconds = 0;  // from the start to its end
};

// Runs program with args, standard output and standard error sent to
// /dev/null, and waits for it.
ChildRun run_child(const char *program, const std::vector<std::string> &args);

} // namespace bench

#endif // BENCH_CHILD_RUN_H
