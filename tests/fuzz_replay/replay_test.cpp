// Replays the committed inputs of one fuzz target (FUZZ_TARGET_NAME) through
// its entry function (FUZZ_ENTRY): a failure ends the program as it ends the
// fuzzer, and the test runner reports it with the input's name.
#include "fuzz/targets/fuzz_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The files of fuzz/<corpus>/<target>/, in name order; none when the folder
// does not exist.
std::vector<std::string> inputs_in(const char *corpus)
{
    const fs::path folder = fs::path(FUZZ_CORPORA_DIR) / corpus / FUZZ_TARGET_NAME;
    std::vector<std::string> files;
    std::error_code missing;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, missing)) {
        if (entry.is_regular_file())
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string test_name(const ::testing::TestParamInfo<std::string> &info)
{
    std::string name = std::string(FUZZ_TARGET_NAME) + "_" + fs::path(info.param).filename().string();
    for (char &c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

class Replay : public ::testing::TestWithParam<std::string> {};

TEST_P(Replay, ReaderStandsTheInput)
{
    std::ifstream in(GetParam(), std::ios::binary);
    ASSERT_TRUE(in) << GetParam();
    const std::vector<uint8_t> input{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    EXPECT_EQ(FUZZ_ENTRY(input.data(), input.size()), 0);
}

// A target without regressions (or seeds) has nothing to replay there.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Replay);
INSTANTIATE_TEST_SUITE_P(Regressions, Replay, ::testing::ValuesIn(inputs_in("regressions")),
                         test_name);
INSTANTIATE_TEST_SUITE_P(Seeds, Replay, ::testing::ValuesIn(inputs_in("corpus")), test_name);

} // namespace
