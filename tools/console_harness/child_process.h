// Runs a program of the project as a child process with its standard input
// and output on pipes, as a user at a console would drive it. In a
// cross-build a program built for the target processor is started through
// the emulator that runs the tests (see cmake/target_emulator.cmake).
#ifndef TOOLS_CONSOLE_HARNESS_CHILD_PROCESS_H
#define TOOLS_CONSOLE_HARNESS_CHILD_PROCESS_H

#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string> &argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Writes to the program's standard input.
    void type(const std::string &text);
    // Closes the program's standard input (end of input).
    void end_input();
    // Waits for the program to end, collecting its standard output.
    // Returns the exit status, or -1 when it did not end within timeout_ms
    // (it is then killed) or ended by a signal.
    int wait(int timeout_ms = 30000);

    const std::string &output() const { return output_; }

private:
    void drain(int timeout_ms);

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string output_;
};

// The command line that starts `argv` from a test: in a cross-build, when
// argv[0] is a program built for the target, the emulator's command line
// comes first (execvp it: the emulator may be named without a path).
// Natively, and for programs of the build machine, argv itself.
std::vector<std::string> target_command(const std::vector<std::string> &argv);

// Runs a program to its end with the given standard input; returns its exit
// status and stores its standard output.
int run_program(const std::vector<std::string> &argv, const std::string &input, std::string &output);

#endif // TOOLS_CONSOLE_HARNESS_CHILD_PROCESS_H
