// The scratch folder of a benchmark run and whole-file reading.
#include "bench/inputs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace bench {

namespace {

class ScratchDir {
public:
    ScratchDir()
    {
        const char *tmp = std::getenv("TMPDIR");
        // TMPDIR is used when set and non-empty. mkdtemp fills in the X's in place and creates the
        // folder under a new name.
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/gxbench.XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a scratch folder " + pattern);
        path_ = pattern + "/";
    }
    ~ScratchDir()
    {
        // Errors are swallowed so removal at program exit cannot throw.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

} // namespace

const std::string &scratch_dir()
{
    // Created on the first call and destroyed at exit, which removes the folder and everything in
    // it.
    static const ScratchDir dir;
    return dir.path();
}

std::vector<uint8_t> read_file(const std::string &path)
{
    // The size is taken first, then the whole file is read in one fread; a short read throws.
    std::vector<uint8_t> bytes(std::filesystem::file_size(path));
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr || std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
        throw std::runtime_error("cannot read " + path);
    std::fclose(file);
    return bytes;
}

} // namespace bench
