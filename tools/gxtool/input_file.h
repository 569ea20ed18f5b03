// input_file.h - an input operand as a path the library can open.
//
// The library's readers take a path. An operand "-" stands for standard
// input: it is copied to a temporary file (in TMPDIR, else /tmp), which is
// removed again when the input_file goes.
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

    // Takes the operand; for "-" copies standard input, printing
    // "error: cannot read standard input: REASON" and returning false when
    // that fails.
    bool open(const char *operand);

    const char *path() const { return path_.c_str(); } // for the library
    const char *name() const { return name_.c_str(); } // for messages

private:
    std::string path_, name_;
    bool temporary_ = false;
};

} // namespace gxtool

#endif // TOOLS_GXTOOL_INPUT_FILE_H
