// scratch_file.h - the file a fuzz input is written to, for readers that take
// a path or a name.
#ifndef FUZZ_TARGETS_SCRATCH_FILE_H
#define FUZZ_TARGETS_SCRATCH_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// One file per process in the scratch folder FUZZ_SCRATCH_DIR (a build-time
// constant; the content readers of the fuzz build read their chapter files
// from the same folder). The file is rewritten for every input and removed
// when the process ends normally. The folder is made when missing.
class ScratchFile {
public:
    // The process's input file.
    static ScratchFile &get();

    // Replaces the file's contents with the input.
    void write(const uint8_t *data, size_t size);

    const std::string &path() const { return path_; } // full path
    const std::string &name() const { return name_; } // inside the scratch folder

    ~ScratchFile();
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;

private:
    ScratchFile();
    std::string name_;
    std::string path_;
};

// Writes the input to the process's input file and returns that file.
const ScratchFile &input_as_file(const uint8_t *data, size_t size);

} // namespace fuzz

#endif // FUZZ_TARGETS_SCRATCH_FILE_H
