// Runs a program of the project as a child process, as a user at a console
// or a script would start it: each standard stream chosen by the caller (a
// pipe the caller types into or that is captured, the caller's own stream,
// closed, a file), extra environment variables, a file size limit, another
// user. The caller may type to it, signal it while it runs, and wait for
// its end with a time limit, collecting what it wrote. The demo and every
// test that starts a program use this one runner. In a cross-build a
// program built for the target processor is started through the emulator
// that runs the tests (see cmake/target_emulator.cmake).
#ifndef TOOLS_CONSOLE_HARNESS_CHILD_PROCESS_H
#define TOOLS_CONSOLE_HARNESS_CHILD_PROCESS_H

#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace console_harness {

// How one of the child's standard streams is set up.
struct Stream {
    enum Kind {
        kPipe,         // input: what type() writes; output: captured through a pipe
        kCapturedFile, // output captured through a regular file of its own
        kShown,        // the caller's own stream
        kClosed,       // no descriptor at all
        kFile,         // the file at path: read, or written from its start (`>path`)
        kAppendFile,   // the file at path, written at its end (`2>>path`)
        kUnread,       // output: a pipe whose reader is gone (writes fail with EPIPE)
    };
    Stream(Kind kind = kPipe, std::string path = "") : kind(kind), path(std::move(path)) {}
    Kind kind;
    std::string path; // kFile, kAppendFile
};

struct ChildSetup {
    std::vector<std::string> argv; // argv[0] the program
    Stream in{Stream::kPipe}, out{Stream::kPipe}, err{Stream::kShown};
    std::vector<std::pair<std::string, std::string>> env; // added to the caller's
    rlim_t file_size_limit = RLIM_INFINITY;               // RLIMIT_FSIZE, in bytes
    uid_t user = static_cast<uid_t>(-1);                  // run as this user and group (needs root)
};

// A program run to its end: its exit status (-1 when it ended by a signal
// or the time limit), the signal that ended it (0 when none did; SIGKILL
// after the time limit), what its captured output streams received, and
// its peak resident memory.
struct ProgramRun {
    int status = -1;
    int signal = 0;
    std::string out;
    std::string err;
    long peak_kib = 0; // ru_maxrss: counts the caller's memory up to the exec
};

// The child starts with the default action for every signal that a tool
// must guard against itself (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ),
// whatever the caller ignores.
class ChildProcess {
public:
    // argv[0] with its standard input and output on pipes, its standard
    // error the caller's.
    explicit ChildProcess(const std::vector<std::string> &argv);
    explicit ChildProcess(const ChildSetup &setup);
    ~ChildProcess(); // kills it if still running
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    pid_t pid() const { return pid_; }

    // Writes to the program's standard input (a kPipe).
    void type(const std::string &text);
    // Closes the program's standard input (end of input).
    void end_input();
    // Ends the input and waits for the program to end, collecting its
    // captured output. Returns the exit status, or -1 when it did not end
    // within timeout_ms (it is then killed) or ended by a signal.
    int wait(int timeout_ms = 60000);
    // wait(), with all it collected.
    ProgramRun finish(int timeout_ms = 60000);

    const std::string &output() const { return output_; }
    const std::string &errors() const { return errors_; }

private:
    void drain(int timeout_ms);
    void read_captured_files();

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1; // the reading ends of kPipe outputs
    int err_ = -1;
    int out_file_ = -1; // the kCapturedFile outputs, read back at the end
    int err_file_ = -1;
    std::string out_path_, err_path_; // their names, removed at the end
    int status_ = -1;
    int signal_ = 0;
    long peak_kib_ = 0;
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
int run_program(const std::vector<std::string> &argv, const std::string &input,
                std::string &output);

// Runs a program to its end with the given standard input, both its output
// streams captured apart.
ProgramRun run_captured(const std::vector<std::string> &argv, const std::string &input = "",
                        int timeout_ms = 60000);

// Runs a program set up as asked to its end; `input` goes to a kPipe input.
ProgramRun run_captured(const ChildSetup &setup, const std::string &input = "",
                        int timeout_ms = 60000);

} // namespace console_harness

#endif // TOOLS_CONSOLE_HARNESS_CHILD_PROCESS_H
