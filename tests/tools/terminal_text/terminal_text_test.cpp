// What the host tools print of names and data: printable text as it is,
// everything a terminal would act on escaped, names quoted when they could
// be misread.
#include "tools/terminal_text/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using terminal_text::escaped;

TEST(TerminalText, EscapesWhatATerminalWouldActOn)
{
    const struct {
        std::string text, shown;
    } cases[] = {
        {"plain name.bmp", "plain name.bmp"},
        {"tab\there", "tab\there"},
        {"한글 é ✓ 𝄞", "한글 é ✓ 𝄞"},    // 2-, 3- and 4-byte characters
        {"hide\x1b[8m", "hide\\x1b[8m"}, // ESC
        {"line\r\nnext", "line\\r\\nnext"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"del\x7f", "del\\x7f"},
        {"c1 \xc2\x9b"
         "31m",
         "c1 \\xc2\\x9b31m"},                 // U+009B, the C1 CSI
        {"nbsp \xc2\xa0.", "nbsp \xc2\xa0."}, // U+00A0, the first one kept
        {"bad \xff\xfe", "bad \\xff\\xfe"},
        {"cut \xe2\x9c", "cut \\xe2\\x9c"}, // a sequence without its end
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
        {"beyond \xf4\x90\x80\x80", "beyond \\xf4\\x90\\x80\\x80"},
        {"back\\slash", "back\\slash"}, // left alone: no control
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(escaped(c.text), c.shown);
        EXPECT_EQ(escaped(escaped(c.text)), c.shown); // shown text stays as it is
    }
}

TEST(TerminalText, QuotesNamesThatCouldBeMisread)
{
    const struct {
        std::string name, shown;
    } cases[] = {
        {"words/a.txt", "words/a.txt"},       {"단어.txt", "단어.txt"},
        {"a:12: error", "\"a:12: error\""},   {"two\nlines", "\"two\\nlines\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""}, {"back\\slash", "\"back\\\\slash\""},
        {"esc\x1b", "\"esc\\x1b\""},          {"", "\"\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(terminal_text::quoted(c.name), c.shown);
    }
}

} // namespace
