// The UTF-8 text codec: valid text, every kind of ill-formed sequence, code
// points beyond 16 bits, and the bounds on what it reads and writes.
#include "gx/core/text_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint16_t R = TEXT_CODEC_REPLACEMENT;
constexpr uint16_t kUntouched = 0xBEEF;

// Converts all of text with a roomy output, and returns the codes before the
// zero code; checks the count and that the zero code is there.
std::vector<uint16_t> convert(const std::string &text)
{
    std::vector<uint16_t> out(text.size() + 2, kUntouched);
    const int count = convertMultibyteToUnicodeString(text.data(), static_cast<int>(text.size()),
                                                      out.data(), static_cast<int>(text.size()));
    EXPECT_GE(count, 0);
    EXPECT_EQ(out[static_cast<size_t>(count)], 0) << "codes end with a zero code";
    return std::vector<uint16_t>(out.begin(), out.begin() + count);
}

struct CodecCase {
    const char *what;
    std::string bytes;
    std::vector<uint16_t> codes;
};

const CodecCase kCases[] = {
    {"ASCII", "Ab 1\n", {'A', 'b', ' ', '1', '\n'}},
    {"two-byte", "\xC3\xA9", {0xE9}},
    {"three-byte Hangul", "\xED\x95\x9C\xEA\xB8\x80", {0xD55C, 0xAE00}},
    {"highest two-byte and three-byte", "\xDF\xBF\xEF\xBF\xBF", {0x7FF, 0xFFFF}},
    {"four-byte, above U+FFFF",
     "a\xF0\x9F\x98\x80"
     "b",
     {'a', R, 'b'}},
    {"highest four-byte", "\xF4\x8F\xBF\xBF", {R}},
    {"stray continuation bytes",
     "a\x80\xBF"
     "b",
     {'a', R, R, 'b'}},
    {"overlong two-byte lead", "\xC0\xAF\xC1\xBF", {R, R, R, R}},
    {"overlong three-byte form", "\xE0\x80\xAF", {R, R, R}},
    {"overlong four-byte form", "\xF0\x8F\xBF\xBF", {R, R, R, R}},
    {"surrogate", "\xED\xA0\x80", {R, R, R}},
    {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
    {"bytes that never start a character", "\xF5\xFE\xFF", {R, R, R}},
    {"cut short by an ASCII byte",
     "\xE2\x82"
     "A",
     {R, 'A'}},
    {"cut short by a new lead", "\xE2\xED\x95\x9C", {R, 0xD55C}},
    {"four-byte cut short", "\xF0\x9F\x98", {R}},
    {"cut short at the end", "a\xC3", {'a', R}},
};

TEST(TextCodec, ConvertsValidAndIllFormedText)
{
    for (const CodecCase &c : kCases)
        EXPECT_EQ(convert(c.bytes), c.codes) << c.what;
}

TEST(TextCodec, StopsAtTheLimitAndEndsWithZero)
{
    const std::string text(1100, 'x');
    std::vector<uint16_t> out(1026, kUntouched);
    EXPECT_EQ(convertMultibyteToUnicodeString(text.c_str(), 1100, out.data(), 1024), 1024);
    EXPECT_EQ(out[1023], 'x');
    EXPECT_EQ(out[1024], 0);
    EXPECT_EQ(out[1025], kUntouched) << "nothing after out[limit]";

    // A character is never split by the limit: it is written whole or not at all.
    const std::string hangul = "\xED\x95\x9C\xEA\xB8\x80\xED\x95\x9C";
    std::vector<uint16_t> two(4, kUntouched);
    EXPECT_EQ(convertMultibyteToUnicodeString(hangul.c_str(), 9, two.data(), 2), 2);
    EXPECT_EQ(two, (std::vector<uint16_t>{0xD55C, 0xAE00, 0, kUntouched}));

    uint16_t none[2] = {kUntouched, kUntouched};
    EXPECT_EQ(convertMultibyteToUnicodeString("abc", 3, none, 0), 0);
    EXPECT_EQ(none[0], 0);
    EXPECT_EQ(none[1], kUntouched);
    EXPECT_EQ(convertMultibyteToUnicodeString("abc", 3, none, -1), 0);
    EXPECT_EQ(convertMultibyteToUnicodeString("abc", 3, nullptr, 8), 0);
}

TEST(TextCodec, NeverReadsPastTheLength)
{
    // The bytes sit at the very end of a heap block, so a read past the
    // length is a sanitizer error; a sequence cut by the length is replaced.
    const char source[] = "a\xED\x95\x9C";
    for (int length = 0; length <= 4; ++length) {
        std::vector<char> exact(source, source + length);
        uint16_t out[8];
        const int count = convertMultibyteToUnicodeString(exact.data(), length, out, 7);
        const std::vector<uint16_t> got(out, out + count);
        const std::vector<std::vector<uint16_t>> expected = {
            {}, {'a'}, {'a', R}, {'a', R}, {'a', 0xD55C}};
        EXPECT_EQ(got, expected[static_cast<size_t>(length)]) << "length " << length;
    }
    uint16_t out[2] = {kUntouched, kUntouched};
    EXPECT_EQ(convertMultibyteToUnicodeString(nullptr, 5, out, 1), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(convertMultibyteToUnicodeString("abc", -3, out, 1), 0);
}

TEST(TextCodec, EndsAtAZeroByte)
{
    const char text[] = {'a', 0, 'b'};
    uint16_t out[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
    EXPECT_EQ(convertMultibyteToUnicodeString(text, 3, out, 3), 1);
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], kUntouched);
}

} // namespace
