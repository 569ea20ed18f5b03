// temp_dir.cpp - a test's folder: made with mkdtemp, removed whole.
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace test_support {

TempDir::TempDir(const std::string &name, const std::string &parent)
{
    // The error code stays clear when a parent is given, so the /tmp fallback below only applies
    // when temp_directory_path itself failed.
    std::error_code error;
    std::filesystem::path base = parent;
    if (base.empty())
        base = std::filesystem::temp_directory_path(error);
    if (error)
        base = "/tmp";
    // mkdtemp rewrites the trailing six X's in place through data(); for example,
    // "/tmp/ebook-test-XXXXXX" becomes a unique new folder name, and pattern then holds that path.
    std::string pattern = (base / (name + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a folder " + pattern);
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // The error is swallowed so the destructor never throws, and a folder that is already gone is
    // not treated as a failure.
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::put(const std::string &name, const std::vector<uint8_t> &contents) const
{
    const std::string path = file(name);
    // With trunc, rewriting a name replaces the earlier contents instead of leaving an old, longer
    // tail behind.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(contents.data()),
              static_cast<std::streamsize>(contents.size()));
    // This check comes after the write, so a failed open, which leaves the stream bad, is caught
    // here along with a failed write.
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return path;
}

std::vector<std::string> names_in(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no particular order, so sorting makes two listings comparable.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace test_support
