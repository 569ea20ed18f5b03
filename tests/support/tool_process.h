// tool_process.h - a host tool (gxtool, studycheck) run as a real process
// with each standard stream chosen by the test: captured, closed, or a
// file (appended to, as `2>>log` opens it), with extra environment
// variables, optionally as another user. The process can be signalled
// while it runs. In a cross-build it is started through the emulator
// (target_command of tools/console_harness).
#ifndef TESTS_SUPPORT_TOOL_PROCESS_H
#define TESTS_SUPPORT_TOOL_PROCESS_H

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

struct StreamSetup {
    enum Kind { Captured, Closed, File, AppendFile } kind = Captured;
    std::string path; // File, AppendFile
};

struct ToolRun {
    std::vector<std::string> argv; // argv[0] the program
    StreamSetup in{StreamSetup::File, "/dev/null"};
    StreamSetup out, err;
    std::vector<std::pair<std::string, std::string>> env; // set before exec
    uid_t user = static_cast<uid_t>(-1); // run as this user and group (needs root)
};

struct ToolResult {
    int status = -1; // exit status, -1 when it did not exit normally
    int signal = 0;  // the signal that ended it, if one did
    std::string out, err; // what the captured streams received
};

class ToolProcess {
public:
    explicit ToolProcess(const ToolRun &run); // starts it
    ~ToolProcess();                           // kills it if still running
    ToolProcess(const ToolProcess &) = delete;
    ToolProcess &operator=(const ToolProcess &) = delete;

    pid_t pid() const { return pid_; }
    // Waits for its end (killing it after timeout_ms) and collects it.
    ToolResult finish(int timeout_ms = 60000);

private:
    pid_t pid_ = -1;
    std::string folder_; // holds the captured streams
};

// Starts a run and waits for its end.
ToolResult run_tool(const ToolRun &run);

#endif // TESTS_SUPPORT_TOOL_PROCESS_H
