// A benchmark's child process: forked, run, waited for with its usage.
#include "bench/child_run.h"

#include <chrono>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

ChildRun run_child(const char *program, const std::vector<std::string> &args)
{
    // const_cast is needed only because execv takes non-const pointers. The vector ends with
    // nullptr, as execv requires.
    std::vector<char *> argv{const_cast<char *>(program)};
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // The clock starts before fork, so wall time includes fork and exec.
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(program, argv.data());
        // _exit, not exit, so the child runs none of the parent's exit handlers and flushes no
        // copied stdio buffers. 127 marks a failed exec.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    ChildRun run;
    // A fork failure, a signal, or any nonzero exit (127 included) returns the run as
    // default-constructed.
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return run;
    const auto seconds = [](timeval t) { return t.tv_sec + t.tv_usec / 1e6; };
    run.ok = true;
    run.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.wall_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

namespace {

// VmHWM of process pid in KiB, or -1 once it is gone.
long high_water_kib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    // A line like "VmHWM:   123456 kB" gives 123456: stol skips the spaces and stops at " kB".
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::stol(line.substr(6));
    return -1;
}

} // namespace

WatchedRun run_watched(const char *program, const std::vector<std::string> &args,
                       const std::string &out)
{
    std::vector<char *> argv{const_cast<char *>(program)};
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    // Stdout goes to out, created or truncated; stderr is discarded.
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    WatchedRun run;
    if (spawned != 0)
        return run;
    long peak = 0;
    int status = 0;
    // VmHWM is the kernel's own high-water mark, so polling every 5 ms misses no short peak. It
    // misses only growth after the last read before exit.
    for (;;) {
        const long now = high_water_kib(pid);
        if (now > peak)
            peak = now;
        if (waitpid(pid, &status, WNOHANG) == pid)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.wall_seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peak_mib = static_cast<double>(peak) / 1024;
    // Exit status 1 is accepted as well as 0, so a run that reports errors still counts.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) <= 1;
    return run;
}

} // namespace bench
