// input_file.h - an input operand as a path the library can open.
//
// The library's readers take a path, and gxtool looks at a file's first
// bytes before the reader opens it again. An operand "-" stands for
// standard input; it and any operand naming a FIFO, a pipe (/dev/fd/N) or
// a socket are read once into a temporary file (in TMPDIR, else /tmp),
// which is removed again when the InputFile goes.
#ifndef TOOLS_GXTOOL_INPUT_FILE_H
#define TOOLS_GXTOOL_INPUT_FILE_H

#include <string>

namespace gxtool {

class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    // Takes the operand; for "-" or a stream copies what it holds, printing
    // "error: cannot read NAME: REASON" and returning false when that fails.
    bool open(const char *operand);

    const char *path() const { return path_.c_str(); } // for the library
    const char *name() const { return name_.c_str(); } // for messages

private:
    bool copy_to_temporary(int in);

    std::string path_, name_;
    bool temporary_ = false;
};

} // namespace gxtool

#endif // TOOLS_GXTOOL_INPUT_FILE_H
