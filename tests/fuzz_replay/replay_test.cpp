// Replays the committed inputs of one fuzz target (FUZZ_TARGET_NAME) through
// its entry function (FUZZ_ENTRY). The folders are listed when the test
// runs, so a file added to them is replayed without a rebuild. A failing
// input ends the program as it ends the fuzzer; the name printed last is
// the one that failed.
#include "fuzz/targets/fuzz_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The files of fuzz/<corpus>/<target>/, in name order; none when the folder
// does not exist.
std::vector<fs::path> inputs_in(const char *corpus)
{
    const fs::path folder = fs::path(FUZZ_CORPORA_DIR) / corpus / FUZZ_TARGET_NAME;
    std::vector<fs::path> files;
    std::error_code missing;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, missing)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void replay(const char *corpus)
{
    for (const fs::path &file : inputs_in(corpus)) {
        std::printf("replaying %s\n", file.c_str());
        std::fflush(stdout);
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        const std::vector<uint8_t> input{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
        EXPECT_EQ(FUZZ_ENTRY(input.data(), input.size()), 0) << file;
    }
}

// Inputs that once broke a reader.
TEST(Replay, Regressions)
{
    replay("regressions");
}

// The committed seeds.
TEST(Replay, Seeds)
{
    replay("corpus");
}

} // namespace
