// test_files.h - temporary folders, whole files and open descriptors for the
// graphics and tool tests.
#ifndef TESTS_GX_TEST_FILES_H
#define TESTS_GX_TEST_FILES_H

#include "tests/support/temp_dir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gxtest {

// The tests' temporary folder (tests/support/temp_dir.h).
using test_support::TempDir;

void write_file(const std::string &path, const std::vector<uint8_t> &data);
std::vector<uint8_t> read_file(const std::string &path);
bool file_exists(const std::string &path);

// The number of descriptors the process has open: equal before and after a
// call shows the call closed what it opened.
int open_descriptor_count();

} // namespace gxtest

#endif // TESTS_GX_TEST_FILES_H
