// Runs a program of the project as a child process with its standard input
// and output on pipes, as a user at a console would drive it; its standard
// error is shown as the caller's, or captured apart. In a cross-build a
// program built for the target processor is started through the emulator
// that runs the tests (see cmake/target_emulator.cmake).
#ifndef TOOLS_CONSOLE_HARNESS_CHILD_PROCESS_H
#define TOOLS_CONSOLE_HARNESS_CHILD_PROCESS_H

#include <string>
#include <sys/types.h>
#include <vector>

namespace console_harness {

// Where a child's standard error goes.
enum class ErrorStream {
    kShown,    // the caller's standard error
    kCaptured, // a pipe, kept in errors()
};

class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string> &argv,
                          ErrorStream errors = ErrorStream::kShown);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Writes to the program's standard input.
    void type(const std::string &text);
    // Closes the program's standard input (end of input).
    void end_input();
    // Waits for the program to end, collecting its standard output (and its
    // standard error when captured). Returns the exit status, or -1 when it
    // did not end within timeout_ms (it is then killed) or ended by a signal.
    int wait(int timeout_ms = 30000);

    const std::string &output() const { return output_; }
    const std::string &errors() const { return errors_; }

private:
    void drain(int timeout_ms);

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string output_;
    std::string errors_;
};

// The command line that starts `argv` from a test: in a cross-build, when
// argv[0] is a program built for the target, the emulator's command line
// comes first (execvp it: the emulator may be named without a path).
// Natively, and for programs of the build machine, argv itself.
std::vector<std::string> target_command(const std::vector<std::string> &argv);

// Runs a program to its end with the given standard input; returns its exit
// status and stores its standard output. Its standard error is shown.
int run_program(const std::vector<std::string> &argv, const std::string &input, std::string &output);

// A program run to its end: its exit status (-1 for a signal or the time
// limit), standard output and standard error.
struct ProgramRun {
    int status = -1;
    std::string output;
    std::string errors;
};

// Runs a program to its end with the given standard input, both its output
// streams captured apart.
ProgramRun run_captured(const std::vector<std::string> &argv, const std::string &input = "",
                        int timeout_ms = 30000);

} // namespace console_harness

#endif // TOOLS_CONSOLE_HARNESS_CHILD_PROCESS_H
