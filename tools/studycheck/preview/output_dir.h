// output_dir.h - the folder --render writes into. studycheck writes nothing
// outside it.
//
// The folder is made (with its parents) and opened once, when the
// OutputDir is made, and held by that descriptor to the last write: every
// file is written, read and removed inside the held folder (openat and its
// kin), never by looking its name up again, so a folder swapped for a link
// during the run is not written through. Each file goes through the host
// tools' writer (tools/output_file/output_file.h): it replaces its name only
// when complete, an existing file keeps its owner, group and links, and a
// name that holds anything but a regular file (a symbolic link included) is
// left as it is.
//
// A folder that is the data folder, lies inside it, or holds it is refused
// before anything is made or written: the preview's files would mix with
// the data set's, or replace them.
#ifndef TOOLS_STUDYCHECK_OUTPUT_DIR_H
#define TOOLS_STUDYCHECK_OUTPUT_DIR_H

#include <string>
#include <vector>

namespace studycheck {

class OutputDir {
public:
    // Refuses path when it is, lies in, or holds the folder data_dir;
    // otherwise creates it with its parents where missing and holds it
    // open (call it before changing the working directory). ok() is false
    // when any of that fails; error() then says why.
    OutputDir(const std::string &path, const std::string &data_dir);
    ~OutputDir();
    OutputDir(const OutputDir &) = delete;
    OutputDir &operator=(const OutputDir &) = delete;

    bool ok() const { return fd_ >= 0; }
    // What the last failure was, the paths in it escaped for printing.
    const std::string &error() const { return error_; }
    // The folder as given, for messages.
    const std::string &path() const { return path_; }

    // Writes text as the file `name` in the folder.
    bool write_text(const std::string &name, const std::string &text);

    // Reads the regular file `name` of the folder (never through a link),
    // at most max_bytes of it. False when there is none or it is larger.
    bool read_text(const std::string &name, std::string &text, size_t max_bytes) const;
    // The lines after the first of the regular file `name` of the folder
    // (read as read_text reads it), when its first line is signature: the
    // lists studycheck keeps in the folder start with a line of their own,
    // so that a file of that name that studycheck did not write is never
    // taken for one. False when there is no such file, it is larger, or it
    // starts otherwise.
    bool read_list(const std::string &name, const std::string &signature, size_t max_bytes,
                   std::vector<std::string> &lines) const;
    // Removes `name` from the folder when it holds a regular file.
    void remove_file(const std::string &name) const;

    // The size of the regular file `name` in the folder, or -1 when it
    // holds no regular file (a symbolic link included).
    long long file_size(const std::string &name) const;
    // With false, files are put in place without each being flushed to the
    // disk, for a caller that writes many and then calls sync_folder once.
    void sync_each_file(bool sync) { synced_ = sync; }
    // Flushes the folder's file system (syncfs). False with error() set.
    bool sync_folder();

private:
    // Writes name through `fill`, which gets the stream to write.
    template <typename Fill>
    bool write(const std::string &name, Fill fill);

    std::string path_;
    int fd_ = -1;
    std::string error_;
    bool synced_ = true;
};

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_OUTPUT_DIR_H
