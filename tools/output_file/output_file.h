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
//     NAME cut to 200 bytes), given the mode a new file gets under the
//     umask, and renamed to the name once complete, never over a file that
//     appeared meanwhile; a symbolic link that leads nowhere is refused
//     ("not writing through dangling symlink", as `cp` says), and nothing
//     is created;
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
//   - An output that is the same file as one of the inputs handed to the
//     OutputFile is refused before anything is written; so is an existing
//     regular file the process may not write (as `cp` refuses it).
// open_in writes a name inside a folder the caller holds open (studycheck's
// OUTDIR): the folder is never looked up by name again, so a folder
// swapped for a link meanwhile is not written through; the name itself is
// judged without following it, and anything but a regular file there is
// refused. The temporary file, its rename and the check that the name
// still leads to the replaced file all happen in that held folder.
// Temporary files are removed on every way out, every signal that ends the
// program included (temporary_file.h). A failure leaves errno describing
// why. The writer keeps no state outside its OutputFile objects.
#ifndef TOOLS_OUTPUT_FILE_OUTPUT_FILE_H
#define TOOLS_OUTPUT_FILE_OUTPUT_FILE_H

#include "tools/output_file/temporary_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace output_file {

// An input the output must not be: its identity, and its name for the
// message.
struct Input {
    dev_t device;
    ino_t inode;
    std::string name;
};
using Inputs = std::vector<Input>;

// The Input for a file's facts (from stat or fstat of the file as opened).
inline Input input_of(const struct stat &facts, const std::string &name)
{
    return {facts.st_dev, facts.st_ino, name};
}

// What open does with a path that holds something other than a regular file.
enum class NonRegular { kWriteInPlace, kRefuse };

class OutputFile {
public:
    // inputs: the files the output must not be (refused as the same file).
    explicit OutputFile(NonRegular non_regular = NonRegular::kWriteInPlace, Inputs inputs = {})
        : non_regular_(non_regular), inputs_(std::move(inputs))
    {
    }
    ~OutputFile(); // discards the temporary file of an uncommitted write
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Opens path for writing as above; null on failure (errno set).
    FILE *open(const char *path);
    // Opens the name `name` (no '/') in the folder held by folder_fd for
    // writing, refusing anything but a regular file or a new name, as
    // NonRegular::kRefuse does. The descriptor must stay open until commit.
    FILE *open_in(int folder_fd, const std::string &name);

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
    FILE *open_new(int folder_fd, const std::string &name);
    FILE *open_existing(int fd, const struct stat &facts, bool one_name);
    FILE *stream_on(int fd);
    const Input *input_like(const struct stat &facts) const;
    bool stage_in_tmpdir(const std::string &name);
    bool finish_replace();
    bool copy_into_target();
    bool refuse(int error, const std::string &why);
    void set_failure(const std::string &why);
    void discard();

    NonRegular non_regular_;
    Inputs inputs_;
    Mode mode_ = Mode::kStandard;
    FILE *stream_ = nullptr;
    int target_fd_ = -1;      // the existing file written in place or replaced
    struct stat target_ {};   // its facts when opened
    int folder_fd_ = -1;      // the folder the output's name is in, held open
    std::string target_name_; // the name in it the temporary file takes
    TemporaryFile temporary_;
    std::string failure_;
    bool refused_ = false;
};

// Writes all size bytes of data to fd, from its current position, going on
// after interruptions and short writes. False with errno set when a write
// fails (EIO when one writes nothing).
bool write_all(int fd, const void *data, size_t size);

// The names between the slashes of path, in order, without the empty ones
// and ".": "/a//b/./c/" gives a, b, c.
std::vector<std::string> path_parts(const std::string &path);

// The longest leading part of path that opens as a folder, opened by its
// name in one call (with flags, O_DIRECTORY and O_CLOEXEC added): parts
// gets how many of path_parts(path) it covers. Nothing shorter than the
// whole of what exists is opened by name, so an emulator that shows the
// target's own root at "/" still reaches the real folders. The root, or
// the current folder for a relative path, when no part exists; -1 with
// errno set when even that cannot be opened.
int open_existing_start(const std::string &path, int flags, std::size_t &parts);

// mkdir -p that hands back the folder held open: each part of path is
// made where missing (with the mode new folders get under the umask) and
// opened from the one above it (from the part that exists already,
// open_existing_start), so the result is the folder that was
// checked, whatever happens to the names meanwhile. created, when given,
// gets the folders this call made, outermost first. -1 with errno set
// (ENOTDIR when a part of it is not a folder).
int open_folders(const std::string &path, std::vector<std::string> *created = nullptr);

} // namespace output_file

#endif // TOOLS_OUTPUT_FILE_OUTPUT_FILE_H
