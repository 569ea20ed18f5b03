// What the host tools print of names and data: printable text as it is,
// everything a terminal would act on, and every invisible character,
// escaped one way; names quoted when they could be misread; every line
// through one routine.
#include "tools/terminal_text/terminal_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using terminal_text::escaped;
using terminal_text::shown;

TEST(TerminalText, EscapesWhatATerminalWouldActOn)
{
    const struct {
        std::string text, shown;
    } cases[] = {
        {"plain name.bmp", "plain name.bmp"},
        {"tab\there", "tab\there"},
        {"한글 é ✓ 𝄞", "한글 é ✓ 𝄞"},    // 2-, 3- and 4-byte characters
        {"hide\x1b[8m", "hide\\x1b[8m"}, // ESC
        {"bell\x07", "bell\\x07"},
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
        // A backslash and an n is not a line break.
        {"back\\slash \\n", "back\\\\slash \\\\n"},
        // Characters that reorder, break or hide what follows.
        {"abc\u202Etxt.exe", "abc\\u202etxt.exe"}, // right-to-left override
        {"\u202A\u202B\u202C\u202D", "\\u202a\\u202b\\u202c\\u202d"},
        {"\u2066\u2067\u2068\u2069", "\\u2066\\u2067\\u2068\\u2069"},
        {"one\u2028two\u2029", "one\\u2028two\\u2029"},
        {"zero\u200Bwidth\u200D\uFEFF", "zero\\u200bwidth\\u200d\\ufeff"},
        {"soft\u00ADhyphen \u2060", "soft\\u00adhyphen \\u2060"},
        {"filler \u3164\u115F", "filler \\u3164\\u115f"},
        {"tag \U000E0041", "tag \\U000e0041"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(escaped(c.text), c.shown);
        EXPECT_EQ(shown(escaped(c.text)), c.shown); // escaped text passes the line routine as it is
    }
    // Two names that differ are shown differently.
    EXPECT_NE(escaped("a\\nb"), escaped("a\nb"));
    EXPECT_NE(escaped("a\\x1b"), escaped("a\x1b"));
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
        {"rtl\u202Egpj.bmp", "\"rtl\\u202egpj.bmp\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(terminal_text::quoted(c.name), c.shown);
    }
    EXPECT_EQ(terminal_text::in_quotes("-v"), "\"-v\"");
    EXPECT_EQ(terminal_text::in_quotes("-\x1b[2J\""), "\"-\\x1b[2J\\\"\"");
}

// The one routine: the program's prefix, its words, and anything a
// terminal would act on that reached it unescaped shown escaped.
TEST(TerminalText, PrintsOneLineInTheHouseForm)
{
    char *buffer = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&buffer, &size);
    ASSERT_NE(out, nullptr);
    terminal_text::print_line(out, "studycheck", "cannot read " + escaped("a\\b\x1b") + ": gone");
    terminal_text::print_line(out, "error", "raw \x1b[2J\u202E and \\x1b kept");
    terminal_text::print_line(out, "", "no prefix");
    std::fclose(out);
    const std::string printed(buffer, size);
    free(buffer);
    EXPECT_EQ(printed, "studycheck: cannot read a\\\\b\\x1b: gone\n"
                               "error: raw \\x1b[2J\\u202e and \\x1b kept\n"
                               "no prefix\n");
}

} // namespace
