// temp_dir.h - a fresh folder for one test's files, removed with all it
// holds when the test is done.
#ifndef TESTS_SUPPORT_TEMP_DIR_H
#define TESTS_SUPPORT_TEMP_DIR_H

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// A new folder NAME-XXXXXX under the system's temporary folder ($TMPDIR,
// else /tmp) or under the given parent, made with mkdtemp so that tests
// running side by side never share one. Throws std::runtime_error when it
// cannot be made.
class TempDir {
public:
    explicit TempDir(const std::string &name = "ebook-test", const std::string &parent = "");
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return path_; }
    // The path of a name in the folder.
    std::string file(const std::string &name) const { return path_ + "/" + name; }
    // Writes the named file in the folder and returns its path; throws
    // std::runtime_error when it cannot be written.
    std::string put(const std::string &name, const std::vector<uint8_t> &contents) const;

private:
    std::string path_;
};

// The names in a folder, hidden ones (temporary files) included, sorted.
std::vector<std::string> names_in(const std::string &folder);

} // namespace test_support

#endif // TESTS_SUPPORT_TEMP_DIR_H
