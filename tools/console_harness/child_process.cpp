// child_process.cpp - fork, exec (under the target emulator in a
// cross-build), pipes and waiting with a time limit.
#include "tools/console_harness/child_process.h"
#include "generated/target_emulator.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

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
    if (!whole || memcmp(head, "\x7f" "ELF", 4) != 0)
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

ChildProcess::ChildProcess(const std::vector<std::string> &argv, ErrorStream errors)
{
    if (argv.empty())
        throw std::invalid_argument("no program to run");
    int in[2], out[2], err[2] = {-1, -1};
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 ||
        (errors == ErrorStream::kCaptured && pipe2(err, O_CLOEXEC) != 0))
        throw std::runtime_error("pipe failed");
    const std::vector<std::string> command = target_command(argv);
    std::vector<char *> args;
    for (const auto &a : command)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);

    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        if (err[1] >= 0)
            dup2(err[1], 2);
        execvp(args[0], args.data()); // the emulator may be named without a path
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
    if (err[1] >= 0) {
        close(err[1]);
        err_ = err[0];
    }
    signal(SIGPIPE, SIG_IGN);
}

ChildProcess::~ChildProcess()
{
    end_input();
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0)
        close(out_);
    if (err_ >= 0)
        close(err_);
}

void ChildProcess::type(const std::string &text)
{
    size_t done = 0;
    while (done < text.size()) {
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

int ChildProcess::wait(int timeout_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    int status = 0;
    for (;;) {
        if (out_ >= 0 || err_ >= 0)
            drain(10);
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_)
            break;
        if (out_ < 0 && err_ < 0)
            usleep(1000);
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
            return -1;
        }
    }
    pid_ = -1;
    while (out_ >= 0 || err_ >= 0)
        drain(1000);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int run_program(const std::vector<std::string> &argv, const std::string &input, std::string &output)
{
    ChildProcess child(argv);
    child.type(input);
    child.end_input();
    int status = child.wait();
    output = child.output();
    return status;
}

ProgramRun run_captured(const std::vector<std::string> &argv, const std::string &input,
                        int timeout_ms)
{
    ChildProcess child(argv, ErrorStream::kCaptured);
    child.type(input);
    child.end_input();
    ProgramRun run;
    run.status = child.wait(timeout_ms);
    run.output = child.output();
    run.errors = child.errors();
    return run;
}

} // namespace console_harness
