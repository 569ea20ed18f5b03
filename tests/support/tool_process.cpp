// Host tools run as processes with chosen standard streams (see
// tool_process.h).
#include "tests/support/tool_process.h"

#include "tools/console_harness/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// A file that cannot be opened, such as an output that was never captured, reads as an empty
// string.
std::string read_all(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// In the child: puts the stream on descriptor fd; false on failure.
bool set_up(const StreamSetup &stream, int fd, const std::string &capture)
{
    // A descriptor that is already closed (EBADF) still counts as set up.
    if (stream.kind == StreamSetup::Closed)
        return close(fd) == 0 || errno == EBADF;
    // Descriptor 0 is opened for reading and 1 and 2 for writing; any file created here gets mode
    // 0600.
    int flags = fd == 0 ? O_RDONLY : O_WRONLY | O_CREAT;
    std::string path = stream.path;
    if (stream.kind == StreamSetup::Captured)
        path = capture, flags |= O_TRUNC;
    else if (stream.kind == StreamSetup::AppendFile)
        flags |= O_APPEND;
    const int opened = open(path.c_str(), flags, 0600);
    if (opened < 0)
        return false;
    // If open returned fd itself because that number was free, dup2 is not needed, and closing
    // opened would undo the setup.
    if (opened == fd)
        return true;
    // The extra descriptor is closed either way, so only fd refers to the file afterwards.
    const bool moved = dup2(opened, fd) == fd;
    close(opened);
    return moved;
}

} // namespace

ToolProcess::ToolProcess(const ToolRun &run)
{
    // If mkdtemp fails, pid_ stays -1, so finish returns a default result and the destructor does
    // nothing.
    char folder[] = "/tmp/tool-process-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return;
    folder_ = folder;
    const std::string out = folder_ + "/out", err = folder_ + "/err";
    // argv points into command's strings, so command must outlive execvp; both are built before
    // fork.
    const std::vector<std::string> command = console_harness::target_command(run.argv);
    std::vector<char *> argv;
    for (const std::string &a : command)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    // In the parent, pid_ is the child's id (or -1 if fork failed) and the constructor returns;
    // only the child runs on.
    pid_ = fork();
    if (pid_ != 0)
        return;
    // Closing goes last, so that no other stream takes a closed number.
    const StreamSetup *streams[] = {&run.in, &run.out, &run.err};
    const std::string captures[] = {"", out, err};
    // Pass 0 opens each stream that is not Closed and pass 1 closes the rest. For example, with
    // stdin Closed and stdout Captured, stdout is opened while descriptor 0 is still taken.
    for (int pass = 0; pass < 2; ++pass)
        for (int fd = 0; fd < 3; ++fd)
            if ((streams[fd]->kind == StreamSetup::Closed) == (pass == 1) &&
                !set_up(*streams[fd], fd, captures[fd]))
                _exit(127);
    // These signals are reset to their default dispositions because exec keeps signals that are
    // ignored.
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ})
        signal(s, SIG_DFL);
    for (const auto &variable : run.env)
        if (setenv(variable.first.c_str(), variable.second.c_str(), 1) != 0)
            _exit(127);
    // Every setup failure in the child exits with 127, the same status as a failed execvp.
    if (run.user != static_cast<uid_t>(-1) &&
        (setgroups(0, nullptr) != 0 || setgid(run.user) != 0 || setuid(run.user) != 0))
        _exit(127);
    execvp(argv[0], argv.data());
    _exit(127);
}

ToolProcess::~ToolProcess()
{
    if (pid_ > 0) {
        // The child is killed and then reaped, so no zombie is left behind.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (!folder_.empty()) {
        unlink((folder_ + "/out").c_str());
        unlink((folder_ + "/err").c_str());
        rmdir(folder_.c_str());
    }
}

ToolResult ToolProcess::finish(int timeout_ms)
{
    ToolResult r;
    if (pid_ <= 0)
        return r;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    pid_t done;
    // This polls every 5 ms with WNOHANG until the child ends or the deadline passes.
    while ((done = waitpid(pid_, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // On a timeout the child is killed and reaped, so r.signal reports SIGKILL.
    if (done == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
    }
    // Clearing pid_ stops the destructor from killing an id that has been reaped, and a second
    // call to finish returns the default result.
    pid_ = -1;
    if (WIFEXITED(status))
        r.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        r.signal = WTERMSIG(status);
    // The files are read only after the child has ended, so they hold all of its output.
    r.out = read_all(folder_ + "/out");
    r.err = read_all(folder_ + "/err");
    return r;
}

ToolResult run_tool(const ToolRun &run)
{
    // The destructor removes the capture folder only after finish has read it.
    ToolProcess process(run);
    return process.finish();
}
