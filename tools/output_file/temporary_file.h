// temporary_file.h - a file that exists only while the program works on it,
// and the one way the host tools hold back the signals that end them.
//
// gxtool and studycheck stage what they write (an output before it takes its
// name, a copy of a pipe for the readers) in temporary files. A
// TemporaryFile is created new (O_EXCL, mode 0600) under a random name in a
// folder it holds open from creation to the end, so that it is renamed and
// removed in that same folder whatever happens to the folder's name
// meanwhile. It is removed when the object goes, unless rename_to gave it
// its final name.
//
// It is also removed when a signal ends the program: the first
// TemporaryFile installs a handler for every signal whose default action
// ends the process without a fault (kEndingSignals: SIGHUP, SIGINT, SIGQUIT,
// SIGTERM, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM,
// SIGPROF, SIGIO, SIGPWR, SIGSTKFLT where there is one, and the real-time
// signals). A signal the program ignores (as `nohup` and background jobs
// ignore SIGHUP, as gxtool ignores SIGPIPE and both tools SIGXFSZ, to
// report the failed write instead) stays ignored. The handler removes every temporary file
// still registered, outputs already complete being kept, and ends the
// program with status 128 + the signal's number. Faults (SIGSEGV, SIGABRT,
// ...) are left to their default: the program's state is not to be trusted.
//
// The handler may only call async-signal-safe functions, so the files live
// in a fixed table of kMaxTemporaryFiles slots (folder descriptor and a
// name of at most NAME_MAX bytes); creating one more fails (EMFILE).
// Creation, renaming and removal hold the signals back (SignalHold), so a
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

    // Creates ".PREFIX.XXXXXX" (PREFIX cut to 200 bytes, so a name near the
    // file system's limit leaves room for the rest) in the folder held by
    // folder_fd (a descriptor of a folder, or AT_FDCWD), or in the folder
    // named folder, opened as it is spelt. hidden false leaves out the
    // leading dot. False with errno set when it cannot be made or
    // registered.
    bool create_in(int folder_fd, const std::string &prefix, bool hidden = true);
    bool create(const std::string &folder, const std::string &prefix, bool hidden = true);

    int fd() const { return fd_; }
    // The file's path: the folder as given to create() and the name;
    // for create_in, the name alone.
    const std::string &path() const { return path_; }

    // Gives the file the name `name` in its own folder (renameat); with
    // replace false a name that exists meanwhile is kept and the call fails
    // with EEXIST. The file is then no longer temporary. False with errno
    // set on failure.
    bool rename_to(const std::string &name, bool replace);

    // Closes and removes the file now (errno kept).
    void remove();

private:
    int fd_ = -1;
    int folder_ = -1; // a descriptor of its folder, held until it is renamed or removed
    int slot_ = -1;
    std::string name_, path_;
};

// Holds the ending signals back while it exists; a signal that arrives
// meanwhile is handled when it goes. For steps that must not be cut in two:
// an existing file being overwritten with its new content, a template
// being written whole or not at all.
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
