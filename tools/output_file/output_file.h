// output_file.h - the one writer of the host tools' outputs: an output path
// is written so that what it held is never lost and never changes hands.
//
// A program writes a result through an OutputFile (open, write the stream,
// commit). The path is judged by the file it leads to, whatever its
// spelling (/dev/./stderr, //dev/stderr, a symbolic link, /proc/self/fd/2):
//   - "-", and the file that is standard output or standard error, are
//     written through that descriptor, at its current position and with its
//     append mode (a log opened with 2>> keeps its lines);
//   - anything else that is not a regular file (a FIFO, a device) is
//     opened and written in place, never created, truncated or removed;
//     with NonRegular::kRefuse it, and a symbolic link, is left untouched
//     and refused instead;
//   - a new name is written to a temporary file beside it (".NAME.XXXXXX",
//     NAME cut to 200 bytes; a dangling symbolic link followed to the name
//     it points to, so the link stays), given the mode a new file gets
//     under the umask, and renamed to the name once complete, never over a
//     file that appeared meanwhile;
//   - an existing regular file keeps its owner, group, permission bits
//     (set-user-ID, set-group-ID and sticky bits are dropped) and hard
//     links, as `cp` keeps them. The new content is written to a temporary
//     file first, so the old content stays whole until the new one is
//     complete. The temporary file replaces it by rename when that keeps
//     all of this: the file has one link and no extended attributes (other
//     than an SELinux label), the temporary file can be made beside it and
//     given its owner, group and mode, and the name still leads to it.
//     Otherwise (another owner, a second link, a folder where no file can
//     be made) the complete content is copied into the existing file, with
//     the signals below held back. That copy is the one step that can leave
//     the file partly written: when a write fails in it (an I/O error, or a
//     full disk on a file system that cannot reserve the space
//     beforehand). When no temporary file can be made at all, neither
//     beside the file nor in TMPDIR (else /tmp), the content is written
//     straight into the file, and any failure or signal leaves it partly
//     written. Both cases are reported as such (failure()).
//   - An output that is the same file as one of the program's inputs
//     (note_input) is refused before anything is written; so is an
//     existing regular file the process may not write (as `cp` refuses it).
// Temporary files are removed on every way out, SIGINT, SIGTERM and SIGHUP
// included (temporary_file.h). A failure leaves errno describing why.
#ifndef TOOLS_OUTPUT_FILE_OUTPUT_FILE_H
#define TOOLS_OUTPUT_FILE_OUTPUT_FILE_H

#include "tools/output_file/temporary_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace output_file {

// What open does with a path that holds something other than a regular file.
enum class NonRegular { kWriteInPlace, kRefuse };

class OutputFile {
public:
    explicit OutputFile(NonRegular non_regular = NonRegular::kWriteInPlace)
        : non_regular_(non_regular)
    {
    }
    ~OutputFile(); // discards the temporary file of an uncommitted write
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Opens path for writing as above; null on failure (errno set).
    FILE *open(const char *path);

    // Flushes and closes the stream and puts the content in place. Returns
    // false (errno set) when any of it failed; the path then holds what it
    // held before open, except in the cases above that say otherwise.
    // sync false skips the fsync of a new or replacing file: for a caller
    // that writes many files and flushes their file system once at the end.
    bool commit(bool sync = true);

    // When open or commit failed for a reason errno does not tell, the
    // reason to print in place of strerror(errno) ("it is the same file as
    // the input a.bmp", "No space left on device; it now holds part of the
    // new content"); empty otherwise.
    const std::string &failure() const { return failure_; }
    // True when open refused the path (not a regular file, same as an input).
    bool refused() const { return refused_; }

private:
    enum class Mode { kStandard, kInPlace, kNew, kReplace, kCopyIn, kDirect };

    FILE *open_standard(int fd);
    FILE *open_new(const char *path);
    FILE *open_existing(const char *path, int fd, const struct stat &facts);
    FILE *stream_on(int fd);
    bool stage_beside(const std::string &real_path);
    bool stage_in_tmpdir(const std::string &name);
    bool finish_replace();
    bool copy_into_target();
    bool refuse(int error, const std::string &why);
    void set_failure(const std::string &why);
    void discard();

    NonRegular non_regular_;
    Mode mode_ = Mode::kStandard;
    FILE *stream_ = nullptr;
    int target_fd_ = -1;      // the existing file written in place or replaced
    struct stat target_ {};   // its facts when opened
    std::string target_path_; // the name the temporary file takes
    TemporaryFile temporary_;
    std::string failure_;
    bool refused_ = false;
};

// Records one of the program's inputs (facts from stat or fstat, name for
// the message); an output that is the same file is refused.
void note_input(const struct stat &facts, const std::string &name);

// failure() of the last OutputFile that failed, for a caller that did not
// hold it (one behind context_write_png); cleared by every open.
const std::string &last_failure();

// mkdir -p: makes path and every missing folder above it, with the mode
// new folders get under the umask. False with errno set (ENOTDIR when a
// part of it is not a folder).
bool make_folders(const std::string &path);

} // namespace output_file

#endif // TOOLS_OUTPUT_FILE_OUTPUT_FILE_H
