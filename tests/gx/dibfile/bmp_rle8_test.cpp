// The 8-bit run-length decoder on its own, with input and output buffers
// of exactly their size, so that the sanitizer build catches any access
// beyond either.
#include "gx/dibfile/dibfile_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

using dibfile::rle8_decode;

namespace {

using Bytes = std::vector<uint8_t>;

struct RleCase {
    const char *what;
    int32_t width, height;
    Bytes codes;
    Bytes expected; // rows of (width + 3) & ~3 bytes, bottom row first
};

Bytes decode(const RleCase &c)
{
    const int32_t stride = (c.width + 3) & ~3;
    Bytes pixels(static_cast<size_t>(stride * c.height), 0);
    // A copy on the heap of exactly the code bytes: nothing after them.
    std::unique_ptr<uint8_t[]> codes(new uint8_t[c.codes.size()]);
    std::copy(c.codes.begin(), c.codes.end(), codes.get());
    rle8_decode(codes.get(), c.codes.size(), pixels.data(), c.width, c.height, stride);
    return pixels;
}

class Rle8Decode : public ::testing::TestWithParam<RleCase> {};

TEST_P(Rle8Decode, WritesExactlyTheCodedPixels)
{
    EXPECT_EQ(decode(GetParam()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    WellFormed, Rle8Decode,
    ::testing::Values(
        // The end of line after a full row leaves no empty row.
        RleCase{"runs_and_end_of_line", 4, 2, {4, 7, 0, 0, 4, 9, 0, 1}, {7, 7, 7, 7, 9, 9, 9, 9}},
        RleCase{"absolute_run_with_pad", 4, 1, {0, 3, 1, 2, 3, 0, 0, 1}, {1, 2, 3, 0}},
        RleCase{
            "absolute_run_even", 6, 1, {0, 4, 1, 2, 3, 4, 2, 5, 0, 1}, {1, 2, 3, 4, 5, 5, 0, 0}},
        RleCase{"ends_of_line_first",
                4,
                3,
                {0, 0, 0, 0, 4, 5, 0, 1},
                {0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5}},
        RleCase{"delta", 4, 2, {0, 2, 1, 1, 1, 6, 0, 1}, {0, 0, 0, 0, 0, 6, 0, 0}},
        RleCase{"early_end_of_bitmap", 4, 2, {2, 3, 0, 1, 2, 4}, {3, 3, 0, 0, 0, 0, 0, 0}},
        // Rows lie stride bytes apart whatever the width; padding is never written.
        RleCase{"width_3", 3, 2, {3, 1, 0, 0, 3, 2, 0, 1}, {1, 1, 1, 0, 2, 2, 2, 0}},
        RleCase{"width_5",
                5,
                2,
                {5, 1, 0, 0, 0, 5, 1, 2, 3, 4, 5, 0, 0, 1},
                {1, 1, 1, 1, 1, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0}},
        // A valid file whose end of bitmap follows the last row.
        RleCase{"end_after_last_row", 4, 1, {4, 1, 0, 0, 0, 1}, {1, 1, 1, 1}},
        RleCase{"no_end_of_bitmap", 2, 1, {2, 4}, {4, 4, 0, 0}},
        RleCase{"empty", 2, 1, {}, {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<RleCase> &info) { return std::string(info.param.what); });

INSTANTIATE_TEST_SUITE_P(
    Hostile, Rle8Decode,
    ::testing::Values(
        // A run past the end of a row goes on at the start of the next one;
        // only end of line and delta move the row that end of line counts from.
        RleCase{"run_past_row", 3, 2, {5, 7, 0, 0, 2, 8, 0, 1}, {7, 7, 7, 0, 8, 8, 0, 0}},
        RleCase{"run_past_image", 2, 1, {255, 9, 255, 9}, {9, 9, 0, 0}},
        RleCase{"runs_continue_past_row", 2, 2, {2, 1, 2, 2, 0, 0, 1, 3}, {1, 1, 0, 0, 2, 2, 0, 0}},
        RleCase{"run_wraps_then_end_of_line",
                3,
                3,
                {4, 1, 0, 0, 1, 2, 0, 1},
                {1, 1, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0}},
        RleCase{"absolute_past_row",
                3,
                2,
                {0, 5, 1, 2, 3, 4, 5, 0, 0, 0, 1, 6},
                {1, 2, 3, 0, 6, 5, 0, 0}},
        RleCase{"absolute_past_image", 2, 1, {0, 255, 1, 2, 3}, {1, 2, 0, 0}},
        RleCase{"more_rows_than_height", 2, 1, {2, 1, 0, 0, 2, 2, 0, 0, 2, 3, 0, 1}, {1, 1, 0, 0}},
        RleCase{"ends_of_line_past_image", 2, 1, {0, 0, 0, 0, 0, 0, 2, 5}, {0, 0, 0, 0}},
        RleCase{"delta_past_image", 2, 2, {0, 2, 0, 255, 2, 5}, {0, 0, 0, 0, 0, 0, 0, 0}},
        RleCase{"delta_past_row", 2, 1, {0, 2, 200, 0, 1, 7, 0, 2, 255, 0, 1, 7}, {0, 0, 0, 0}},
        RleCase{"delta_to_last_row", 2, 2, {0, 2, 1, 1, 1, 4}, {0, 0, 0, 0, 0, 4, 0, 0}},
        RleCase{"many_deltas_right",
                2,
                1,
                {0, 2, 255, 0, 0, 2, 255, 0, 0, 2, 255, 0, 1, 3},
                {0, 0, 0, 0}},
        RleCase{"ends_inside_delta", 2, 1, {1, 5, 0, 2, 1}, {5, 0, 0, 0}},
        RleCase{"ends_inside_absolute", 4, 1, {0, 4, 1, 2}, {1, 2, 0, 0}},
        RleCase{"ends_before_pad", 4, 1, {0, 3, 1, 2, 3}, {1, 2, 3, 0}},
        RleCase{"ends_inside_run", 2, 1, {2}, {0, 0, 0, 0}},
        RleCase{"ends_after_escape", 2, 1, {1, 1, 0}, {1, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<RleCase> &info) { return std::string(info.param.what); });

// Any bytes at all decode without a step outside either buffer (the
// sanitizer build checks every access).
TEST(Rle8Decode, RandomStreamsStayInsideTheirBuffers)
{
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255), small(0, 6), coin(0, 1), length(0, 300),
        size(1, 9);
    for (int round = 0; round < 2000; ++round) {
        RleCase c{"random", size(random), size(random), {}, {}};
        const int n = length(random);
        // Half of the bytes small, so that escapes and every code show up often.
        for (int i = 0; i < n; ++i)
            c.codes.push_back(static_cast<uint8_t>(coin(random) ? small(random) : byte(random)));
        const Bytes out = decode(c);
        ASSERT_EQ(out.size(), static_cast<size_t>(((c.width + 3) & ~3) * c.height));
    }
}

} // namespace
