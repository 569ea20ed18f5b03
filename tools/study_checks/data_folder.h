// data_folder.h - opening the files a data set names, confined to its
// folder, once each and for reading only.
//
// A name from the data (file=, path=, picN=) is resolved one component at a
// time below the data folder's descriptor, never by the kernel's own walk
// from the name's spelling: each folder is opened with O_NOFOLLOW, each
// symbolic link met on the way is read and its target walked in its place
// (an absolute target, or ".." above the data folder, ends the walk), and
// the last component is opened O_RDONLY | O_NOFOLLOW | O_NONBLOCK, so that a
// link or a FIFO swapped in meanwhile is seen on what was opened rather than
// followed or waited on. What was opened is then checked with fstat: a
// regular file within the size given. The device would read outside its
// stick for a name that leaves the folder; such a name is never opened.
//
// The device's readers take path names. They get the opened file as
// /proc/self/fd/N (reopened without a name lookup, in the readers' own
// mode: the word page and chapter readers open for reading only), or, for
// the picture readers (the BMP reader opens for writing first), a copy of
// the picture in anonymous memory (memory_copy), so that nothing studycheck
// reads is ever opened for writing.
#ifndef TOOLS_STUDY_CHECKS_DATA_FOLDER_H
#define TOOLS_STUDY_CHECKS_DATA_FOLDER_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace studycheck {

// Why a name gives no file to read.
enum class Refusal {
    None,       // opened: a regular file within the size limit
    Outside,    // absolute, or leads out of the folder through ".." or a link
    Missing,    // a component is not there (a link to nothing included)
    NotRegular, // a folder, a FIFO, a device, a socket
    TooLarge,   // larger than the limit given
    Unreadable, // anything else (permissions, too many links, I/O): errno kept
};

// A file of the data set, open for reading; closes itself.
class DataFile {
public:
    DataFile() = default;
    ~DataFile();
    DataFile(DataFile &&other) noexcept;
    DataFile &operator=(DataFile &&other) noexcept;
    DataFile(const DataFile &) = delete;
    DataFile &operator=(const DataFile &) = delete;

    bool ok() const { return fd_ >= 0; }
    Refusal refusal() const { return refusal_; }
    int error() const { return error_; } // errno of an Unreadable name
    int fd() const { return fd_; }
    const struct stat &facts() const { return facts_; }
    std::uint64_t size() const { return static_cast<std::uint64_t>(facts_.st_size); }

    // The name that reopens the file for reading: "/proc/self/fd/N".
    std::string reopen_name() const;

private:
    friend class DataFolder;
    int fd_ = -1;
    Refusal refusal_ = Refusal::Missing;
    int error_ = 0;
    struct stat facts_ {};
};

class DataFolder {
public:
    // The current directory (studycheck works in DATA_DIR).
    DataFolder();
    ~DataFolder();
    DataFolder(const DataFolder &) = delete;
    DataFolder &operator=(const DataFolder &) = delete;

    // Opens name, relative to the folder, as a regular file of at most
    // max_bytes bytes.
    DataFile open(const std::string &name, std::uint64_t max_bytes) const;

    // Whether name (a folder, such as a page's path=) leads out of the
    // folder; a name that cannot be followed to its end for another reason
    // does not. Each name is walked once for the run.
    bool leaves(const std::string &name) const;

    // The names in folder (relative to the data folder; "" or "." for the
    // data folder itself), read through the descriptor the confined walk
    // holds, once per folder for the run; empty when it leaves the data
    // folder or cannot be read.
    const std::vector<std::string> &names_in(const std::string &folder) const;

private:
    int root_ = -1;
    mutable std::map<std::string, std::vector<std::string>> listings_;
    mutable std::map<std::string, bool> leaving_;
};

// A copy of the file in anonymous memory, as a descriptor (closed by the
// caller), or -1. Read through the file's own descriptor from its start.
int memory_copy(const DataFile &file);

// The reason a refusal gives, for a message: "leaves the data folder",
// "not found", "is not a file", "is larger than ...", "cannot be read (...)".
std::string refusal_text(const DataFile &file, std::uint64_t max_bytes);

// What the report says after "leaves the data folder".
extern const char kLeavesFolder[];

} // namespace studycheck

#endif // TOOLS_STUDY_CHECKS_DATA_FOLDER_H
