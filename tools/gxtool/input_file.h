// input_file.h - an input operand, opened once, as the library's readers
// and gxtool's own examination see it.
//
// The operand is opened once, for reading only and without waiting, and
// judged by what was opened (fstat), never by a look at the name first:
//   - a regular file is kept open; the readers open that same file again
//     through /proc/self/fd/N, so a name swapped for a FIFO or a link
//     after the open changes nothing. The BMP reader opens its file for
//     reading and writing first (dibfile.h): it gets a copy in memory
//     instead (reader_path), so nothing gxtool reads is opened for writing;
//   - "-" (standard input), a FIFO, a pipe (/dev/fd/N) or a socket is read
//     once into a temporary file (in TMPDIR, else /tmp), which is removed
//     again when the InputFile goes, or when a signal ends gxtool
//     (tools/output_file/temporary_file.h). Such a copy takes at most
//     kMaxStreamBytes; a longer stream is refused, and not read further. A
//     FIFO is read once a writer comes, as `cat` reads it;
//   - a directory or a device is handed to the readers as it is, and they
//     refuse it without reading it.
// identity() is what the command hands the output writer, which refuses to
// write an output over the same file.
#ifndef TOOLS_GXTOOL_INPUT_FILE_H
#define TOOLS_GXTOOL_INPUT_FILE_H

#include "gx/dibfile/dibfile.h"
#include "tools/image_loader/image_loader.h"
#include "tools/output_file/output_file.h"
#include "tools/output_file/temporary_file.h"

#include <cstdint>
#include <string>

namespace gxtool {

// The most bytes copied from a stream: the largest BMP file the reader
// takes in full (file and info headers of at most 14 + 124 bytes, the
// largest palette, the largest pixel buffer), 256.3 MiB. Fonts are smaller
// (at most 64 MiB), and so are compressed pictures of the largest size.
constexpr uint64_t kMaxStreamBytes = 14 + 124 + 4ull * GX_MAX_PALETTE_ENTRIES + GX_MAX_PIXEL_BYTES;

class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    // Opens the operand. On failure prints the error and returns false:
    // "error N: cannot open NAME: REASON" (N is open_code, the library's
    // code for a file it cannot open: GX_ERR_FILE_OPEN, GX_ERR_FONT_OPEN
    // for a font), or "error: cannot read NAME: REASON" for a stream.
    bool open(const char *operand, int open_code);

    int fd() const { return fd_; }                     // what was opened, or the copy
    const char *path() const { return path_.c_str(); } // that file, for the library
    const char *name() const { return name_.c_str(); } // for messages
    // The file the operand named, as an input the outputs must not be
    // (empty when it could not be looked at).
    const output_file::Inputs &identity() const { return identity_; }

    // The name reader opens the file by: path(), or for the BMP reader of a
    // file gxtool did not copy, a copy in memory (the file's first
    // kMaxStreamBytes, all the reader can take).
    const char *reader_path(image_loader::Format reader);

private:
    bool copy_to_temporary(int in);

    int fd_ = -1;
    bool own_fd_ = false; // fd_ is the operand's, not the copy's
    int memory_ = -1;     // the BMP reader's copy
    std::string path_, name_, memory_path_;
    output_file::Inputs identity_;
    output_file::TemporaryFile copy_;
};

} // namespace gxtool

#endif // TOOLS_GXTOOL_INPUT_FILE_H
