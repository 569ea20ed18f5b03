// font_files.cpp - font text written into the tests' temporary folders.
#include "tests/gx/font_files.h"

#include <gtest/gtest.h>
#include <zlib.h>

// Writes the bytes of text unchanged and returns the path given by dir.put.
std::string put_file(const gxtest::TempDir &dir, const std::string &name, const std::string &text)
{
    return dir.put(name, std::vector<uint8_t>(text.begin(), text.end()));
}

// Returns the path even when gzopen fails. gzclose must return Z_OK, which it does only once the
// compressed data is finished and closed.
std::string put_gzip_file(const gxtest::TempDir &dir, const std::string &name,
                          const std::string &text)
{
    const std::string path = dir.file(name);
    gzFile gz = gzopen(path.c_str(), "wb");
    EXPECT_NE(gz, nullptr) << path;
    if (gz != nullptr) {
        EXPECT_EQ(gzwrite(gz, text.data(), static_cast<unsigned>(text.size())),
                  static_cast<int>(text.size()));
        EXPECT_EQ(gzclose(gz), Z_OK);
    }
    return path;
}
