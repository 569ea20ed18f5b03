// input_file.h - an input operand as a path the library can open.
//
// The library's readers take a path, and gxtool looks at a file's first
// bytes before the reader opens it again. An operand "-" stands for
// standard input; it and any operand naming a FIFO, a pipe (/dev/fd/N) or
// a socket are read once into a temporary file (in TMPDIR, else /tmp),
// which is removed again when the InputFile goes, or when a signal ends
// gxtool (tools/output_file/temporary_file.h). Such a copy takes at most
// kMaxStreamBytes; a longer stream is refused, and not read further.
// identity() is what the command hands the output writer, which refuses to
// write an output over the same file.
#ifndef TOOLS_GXTOOL_INPUT_FILE_H
#define TOOLS_GXTOOL_INPUT_FILE_H

#include "gx/dibfile/dibfile.h"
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
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    // Takes the operand; for "-" or a stream copies what it holds, printing
    // "error: cannot read NAME: REASON" (or why no copy could be made) and
    // returning false when that fails.
    bool open(const char *operand);

    const char *path() const { return path_.c_str(); } // for the library
    const char *name() const { return name_.c_str(); } // for messages
    // The file the operand named, as an input the outputs must not be
    // (empty when it could not be looked at).
    const output_file::Inputs &identity() const { return identity_; }

private:
    bool copy_to_temporary(int in);

    std::string path_, name_;
    output_file::Inputs identity_;
    output_file::TemporaryFile copy_;
};

} // namespace gxtool

#endif // TOOLS_GXTOOL_INPUT_FILE_H
