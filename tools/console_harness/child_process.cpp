#include "child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

ChildProcess::ChildProcess(const std::vector<std::string> &argv)
{
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    std::vector<char *> args;
    for (const auto &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);

    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        execv(args[0], args.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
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
    pollfd p = {out_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) <= 0)
        return;
    char buf[4096];
    ssize_t n = read(out_, buf, sizeof buf);
    if (n > 0)
        output_.append(buf, static_cast<size_t>(n));
    else if (n == 0) {
        close(out_);
        out_ = -1;
    }
}

int ChildProcess::wait(int timeout_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    int status = 0;
    for (;;) {
        if (out_ >= 0)
            drain(10);
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_)
            break;
        if (out_ < 0)
            usleep(1000);
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
            return -1;
        }
    }
    pid_ = -1;
    while (out_ >= 0)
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
