// test_files.cpp - whole-file reads and writes, and the count of open
// descriptors.
#include "tests/gx/test_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace gxtest {

void write_file(const std::string &path, const std::vector<uint8_t> &data)
{
    // An existing file is truncated, not appended to.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data.data()),
              static_cast<std::streamsize>(data.size()));
    // A failed open and a failed write both leave the stream failed.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::vector<uint8_t> read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // The bytes are read unformatted; a file that cannot be opened gives an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

bool file_exists(const std::string &path)
{
    return std::filesystem::exists(path);
}

int open_descriptor_count()
{
    // -1 when /proc is not mounted.
    DIR *dir = opendir("/proc/self/fd");
    if (dir == nullptr)
        return -1;
    int count = 0;
    // The count includes "." and ".." and the descriptor opendir holds, so it only means something
    // when compared with another count made the same way.
    while (readdir(dir) != nullptr)
        ++count;
    closedir(dir);
    return count;
}

} // namespace gxtest
