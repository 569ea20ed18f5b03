// output_dir.h - the folder --render writes into. studycheck writes nothing
// outside it: each file goes through the host tools' writer
// (tools/output_file/output_file.h), so it replaces its name only when
// complete, an existing file keeps its owner, group and links, and a name
// that holds anything but a regular file (a symbolic link included) is left
// as it is.
#ifndef TOOLS_STUDYCHECK_OUTPUT_DIR_H
#define TOOLS_STUDYCHECK_OUTPUT_DIR_H

#include "gx/gx_dc.h"

#include <cstddef>
#include <string>

namespace studycheck {

class OutputDir {
public:
    // Creates path with its parents where missing and resolves it to an
    // absolute path (call it before changing the working directory).
    // ok() is false when that fails; error() then says why.
    explicit OutputDir(const std::string &path);

    bool ok() const { return !absolute_.empty(); }
    const std::string &error() const { return error_; }
    const std::string &path() const { return absolute_; }

    // Writes dc as the PNG file `name` in the folder. False on failure,
    // with error() saying why.
    bool write_png(const std::string &name, gx_dc *dc);
    // Writes text as the file `name` in the folder.
    bool write_text(const std::string &name, const std::string &text);

    // The size of the regular file `name` in the folder, or -1 when it
    // holds no regular file (a symbolic link included).
    long long file_size(const std::string &name) const;
    // The content of the regular file `name` in text, when it holds one of
    // at most limit bytes.
    bool read_small(const std::string &name, std::size_t limit, std::string &text) const;

    // With false, files are put in place without each being flushed to the
    // disk, for a caller that writes many and then calls sync_folder once.
    void sync_each_file(bool sync) { synced_ = sync; }
    // Flushes the folder's file system (syncfs). False with error() set.
    bool sync_folder();

private:
    bool synced_ = true;

private:
    // Writes name through `fill`, which gets the stream to write.
    template <typename Fill>
    bool write(const std::string &name, Fill fill);

    std::string absolute_;
    std::string error_;
};

} // namespace studycheck

#endif // TOOLS_STUDYCHECK_OUTPUT_DIR_H
