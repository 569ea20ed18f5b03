// test_files.h - temporary folders, files, descriptors and captured output
// for the graphics and tool tests.
#ifndef TESTS_GX_TEST_FILES_H
#define TESTS_GX_TEST_FILES_H

#include <cstdint>
#include <string>
#include <vector>

namespace gxtest {

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }
    // Writes the named file in the folder and returns its path.
    std::string put(const std::string &name, const std::vector<uint8_t> &contents) const;

private:
    std::string path_;
};

void write_file(const std::string &path, const std::vector<uint8_t> &data);
std::vector<uint8_t> read_file(const std::string &path);
bool file_exists(const std::string &path);

// The number of descriptors the process has open: equal before and after a
// call shows the call closed what it opened.
int open_descriptor_count();

} // namespace gxtest

#endif // TESTS_GX_TEST_FILES_H
