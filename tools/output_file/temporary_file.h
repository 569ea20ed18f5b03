// temporary_file.h - a file that exists only while the program works on it.
//
// gxtool and studycheck stage what they write (an output before it takes its
// name, a copy of a pipe for the readers) in temporary files. A
// TemporaryFile is created with mkstemp, mode 0600, and removed when the
// object goes, unless rename_to gave it its final name. It is also removed
// when SIGINT, SIGTERM or SIGHUP ends the program: the first TemporaryFile
// installs a handler for each of these signals (one the program ignores,
// as `nohup` and background jobs do, stays ignored) that removes every
// temporary file still registered, outputs already complete being kept,
// and ends the program with status 128 + the signal's number.
//
// The handler may only call async-signal-safe functions, so the names live
// in a fixed table of kMaxTemporaryFiles slots, each a name of at most
// PATH_MAX bytes; creating one more, or a longer name, fails (EMFILE,
// ENAMETOOLONG). Creation and renaming hold the three signals back, so a
// file is never left unregistered. One thread.
#ifndef TOOLS_OUTPUT_FILE_TEMPORARY_FILE_H
#define TOOLS_OUTPUT_FILE_TEMPORARY_FILE_H

#include <signal.h>

#include <string>

namespace output_file {

constexpr int kMaxTemporaryFiles = 8;

class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile(); // closes the file and removes it, unless renamed
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    // Creates a new file from a mkstemp pattern (ending in "XXXXXX").
    // Returns false with errno set when it cannot be made or registered.
    bool create(const std::string &pattern);

    int fd() const { return fd_; }
    const std::string &path() const { return path_; }

    // Gives the file the name target (rename(2)); with replace false a name
    // that exists meanwhile is kept and the call fails with EEXIST. The file
    // is then no longer temporary. False with errno set on failure.
    bool rename_to(const std::string &target, bool replace);

    // Closes and removes the file now (errno kept).
    void remove();

private:
    int fd_ = -1;
    int slot_ = -1;
    std::string path_;
};

// Holds SIGINT, SIGTERM and SIGHUP back while it exists; a signal that
// arrives meanwhile is handled when it goes. For steps that must not be cut
// in two: an existing file being overwritten with its new content.
class SignalHold {
public:
    SignalHold();
    ~SignalHold();
    SignalHold(const SignalHold &) = delete;
    SignalHold &operator=(const SignalHold &) = delete;

private:
    sigset_t previous_;
};

} // namespace output_file

#endif // TOOLS_OUTPUT_FILE_TEMPORARY_FILE_H
