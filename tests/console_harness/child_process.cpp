// child_process.cpp - fork, exec (under the target emulator in a
// cross-build), the standard streams set up as asked, and waiting with a
// time limit. Everything the child needs between fork and exec is prepared
// before the fork: a test may run threads, and the child may then call only
// what is safe in a forked copy of them (no allocation).
#include "tests/console_harness/child_process.h"
#include "generated/target_emulator.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace console_harness {

namespace {

// The bytes of an ELF file that tell its processor: the identification up to
// the byte order, and e_machine. Empty when the file is not ELF.
std::string elf_machine(const char *path)
{
    char head[20];
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    bool whole = read(fd, head, sizeof head) == static_cast<ssize_t>(sizeof head);
    close(fd);
    if (!whole || memcmp(head,
                         "\x7f"
                         "ELF",
                         4) != 0)
        return {};
    return std::string(head, 6) + std::string(head + 18, 2);
}

// Whether `path` must run through the emulator: in a cross-build, a program
// built for the same processor as this one (the project's own programs).
// Programs of the build machine (a shell, a tool) run as they are.
bool runs_under_emulator(const std::string &path)
{
    if (kTargetEmulator[0] == nullptr)
        return false;
    // Under the emulator /proc/self/exe is this program itself.
    static const std::string target = elf_machine("/proc/self/exe");
    return !target.empty() && elf_machine(path.c_str()) == target;
}

} // namespace

std::vector<std::string> target_command(const std::vector<std::string> &argv)
{
    std::vector<std::string> command;
    if (!argv.empty() && runs_under_emulator(argv[0]))
        command.assign(kTargetEmulator, kTargetEmulator + kTargetEmulatorArgs);
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

namespace {

// A regular file for a captured output, made in the temporary folder
// ($TMPDIR, else /tmp); its path is returned in `path`.
int make_capture_file(std::string &path)
{
    const char *base = getenv("TMPDIR");
    path = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/child-output-XXXXXX";
    const int fd = mkostemp(&path[0], O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("cannot make " + path);
    return fd;
}

// The caller's environment with `extra` added (replacing a variable of the
// same name).
std::vector<std::string>
environment_with(const std::vector<std::pair<std::string, std::string>> &extra)
{
    std::vector<std::string> env;
    for (char **e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto &variable : extra)
            replaced = replaced || entry.rfind(variable.first + "=", 0) == 0;
        if (!replaced)
            env.push_back(entry);
    }
    for (const auto &variable : extra)
        env.push_back(variable.first + "=" + variable.second);
    return env;
}

std::vector<char *> pointers_to(const std::vector<std::string> &words)
{
    std::vector<char *> pointers;
    for (const std::string &word : words)
        pointers.push_back(const_cast<char *>(word.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// One standard stream as the child will set it up: either a descriptor of
// the parent's (a pipe end, a capture file) or a path to open.
struct ChildEnd {
    Stream::Kind kind;
    int fd = -1;
    const char *path = nullptr;
    int flags = 0;
};

// In the child: puts `end` on descriptor `target`; false on failure. Only
// calls that are safe after fork.
bool set_up(const ChildEnd &end, int target)
{
    int source = end.fd;
    bool opened = false;
    switch (end.kind) {
    case Stream::kShown:
        return true;
    case Stream::kClosed:
        return close(target) == 0 || errno == EBADF;
    case Stream::kFile:
    case Stream::kAppendFile:
        source = open(end.path, end.flags, 0600);
        opened = true;
        break;
    case Stream::kUnread: {
        int ends[2];
        if (pipe(ends) != 0)
            return false;
        close(ends[0]);
        source = ends[1];
        opened = true;
        break;
    }
    case Stream::kPipe:
    case Stream::kCapturedFile:
        break;
    }
    if (source < 0)
        return false;
    if (source == target)
        return true;
    const bool moved = dup2(source, target) == target;
    if (opened)
        close(source);
    return moved;
}

} // namespace

namespace {

ChildSetup piped(const std::vector<std::string> &argv)
{
    ChildSetup setup;
    setup.argv = argv;
    return setup;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string> &argv) : ChildProcess(piped(argv))
{
}

ChildProcess::ChildProcess(const ChildSetup &setup)
{
    if (setup.argv.empty())
        throw std::invalid_argument("no program to run");
    const Stream *streams[] = {&setup.in, &setup.out, &setup.err};
    ChildEnd ends[3];
    int pipes[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
    std::string capture_paths[3];
    for (int fd = 0; fd < 3; ++fd) {
        const Stream &stream = *streams[fd];
        ends[fd].kind = stream.kind;
        switch (stream.kind) {
        case Stream::kPipe:
            if (pipe2(pipes[fd], O_CLOEXEC) != 0)
                throw std::runtime_error("pipe failed");
            ends[fd].fd = pipes[fd][fd == 0 ? 0 : 1];
            break;
        case Stream::kCapturedFile:
            if (fd == 0)
                throw std::invalid_argument("standard input cannot be captured");
            ends[fd].fd = make_capture_file(capture_paths[fd]);
            break;
        case Stream::kFile:
        case Stream::kAppendFile:
            ends[fd].path = stream.path.c_str();
            ends[fd].flags = fd == 0                        ? O_RDONLY
                             : stream.kind == Stream::kFile ? O_WRONLY | O_CREAT | O_TRUNC
                                                            : O_WRONLY | O_CREAT | O_APPEND;
            break;
        default:
            break;
        }
    }
    out_file_ = setup.out.kind == Stream::kCapturedFile ? ends[1].fd : -1;
    err_file_ = setup.err.kind == Stream::kCapturedFile ? ends[2].fd : -1;
    out_path_ = capture_paths[1];
    err_path_ = capture_paths[2];

    const std::vector<std::string> command = target_command(setup.argv);
    std::vector<char *> args = pointers_to(command);
    const std::vector<std::string> env = environment_with(setup.env);
    std::vector<char *> envp = pointers_to(env);
    sigset_t all;
    sigfillset(&all);

    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // Closing goes last, so that no other stream takes a closed number.
        for (int pass = 0; pass < 2; ++pass)
            for (int fd = 0; fd < 3; ++fd)
                if ((ends[fd].kind == Stream::kClosed) == (pass == 1) && !set_up(ends[fd], fd))
                    _exit(127);
        struct sigaction fallback = {};
        fallback.sa_handler = SIG_DFL;
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ})
            sigaction(s, &fallback, nullptr);
        sigprocmask(SIG_UNBLOCK, &all, nullptr);
        if (setup.file_size_limit != RLIM_INFINITY) {
            const rlimit limit = {setup.file_size_limit, setup.file_size_limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(127);
        }
        if (setup.user != static_cast<uid_t>(-1) &&
            (setgroups(0, nullptr) != 0 || setgid(setup.user) != 0 || setuid(setup.user) != 0))
            _exit(127);
        execvpe(args[0], args.data(), envp.data()); // the emulator may be named without a path
        _exit(127);
    }
    if (pipes[0][0] >= 0) {
        close(pipes[0][0]);
        in_ = pipes[0][1];
    }
    if (pipes[1][1] >= 0) {
        close(pipes[1][1]);
        out_ = pipes[1][0];
    }
    if (pipes[2][1] >= 0) {
        close(pipes[2][1]);
        err_ = pipes[2][0];
    }
    signal(SIGPIPE, SIG_IGN); // a program that is gone makes type() fail, not the caller die
}

ChildProcess::~ChildProcess()
{
    end_input();
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (int fd : {out_, err_, out_file_, err_file_})
        if (fd >= 0)
            close(fd);
    for (const std::string &path : {out_path_, err_path_})
        if (!path.empty())
            unlink(path.c_str());
}

void ChildProcess::type(const std::string &text)
{
    size_t done = 0;
    while (in_ >= 0 && done < text.size()) {
        ssize_t n = write(in_, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return; // the program has gone
        }
        done += static_cast<size_t>(n);
    }
}

void ChildProcess::end_input()
{
    if (in_ >= 0)
        close(in_);
    in_ = -1;
}

void ChildProcess::drain(int timeout_ms)
{
    pollfd p[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    if (poll(p, 2, timeout_ms) <= 0)
        return;
    const struct {
        int &fd;
        std::string &kept;
        short ready;
    } streams[] = {{out_, output_, p[0].revents}, {err_, errors_, p[1].revents}};
    for (const auto &stream : streams) {
        if (stream.fd < 0 || stream.ready == 0)
            continue;
        char buf[4096];
        ssize_t n = read(stream.fd, buf, sizeof buf);
        if (n > 0) {
            stream.kept.append(buf, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            close(stream.fd);
            stream.fd = -1;
        }
    }
}

void ChildProcess::read_captured_files()
{
    const struct {
        int fd;
        std::string &kept;
    } files[] = {{out_file_, output_}, {err_file_, errors_}};
    for (const auto &file : files) {
        if (file.fd < 0)
            continue;
        char buf[4096];
        off_t at = 0;
        ssize_t n;
        while ((n = pread(file.fd, buf, sizeof buf, at)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0) {
                file.kept.append(buf, static_cast<size_t>(n));
                at += n;
            }
    }
}

int ChildProcess::wait(int timeout_ms)
{
    end_input();
    if (pid_ <= 0)
        return status_;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    int status = 0;
    rusage usage{};
    bool ended = false;
    for (;;) {
        if (out_ >= 0 || err_ >= 0)
            drain(10);
        pid_t done = wait4(pid_, &status, WNOHANG, &usage);
        if (done == pid_) {
            ended = true;
            break;
        }
        if (out_ < 0 && err_ < 0)
            usleep(1000);
        if (std::chrono::steady_clock::now() > deadline)
            break;
    }
    if (!ended) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    // What it wrote before its end; a descendant that keeps a pipe open
    // does not hold the caller beyond the time limit.
    while ((out_ >= 0 || err_ >= 0) && std::chrono::steady_clock::now() <= deadline)
        drain(100);
    read_captured_files();
    if (!ended) {
        status_ = -1;
        signal_ = SIGKILL;
    } else {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        peak_kib_ = usage.ru_maxrss;
    }
    return status_;
}

ProgramRun ChildProcess::finish(int timeout_ms)
{
    ProgramRun run;
    run.status = wait(timeout_ms);
    run.signal = signal_;
    run.out = output_;
    run.err = errors_;
    run.peak_kib = peak_kib_;
    return run;
}

int run_program(const std::vector<std::string> &argv, const std::string &input, std::string &output)
{
    ChildProcess child(argv);
    child.type(input);
    const int status = child.wait();
    output = child.output();
    return status;
}

ProgramRun run_captured(const std::vector<std::string> &argv, const std::string &input,
                        int timeout_ms)
{
    ChildSetup setup;
    setup.argv = argv;
    setup.err = Stream::kPipe;
    return run_captured(setup, input, timeout_ms);
}

ProgramRun run_captured(const ChildSetup &setup, const std::string &input, int timeout_ms)
{
    ChildProcess child(setup);
    child.type(input);
    return child.finish(timeout_ms);
}

} // namespace console_harness
