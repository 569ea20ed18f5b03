// gxtool text: UTF-8 text drawn with a font, black on white.
#include "tests/tools/gxtool/gxtool_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace gxtest;
using namespace image_writers;

namespace {

// The picture of an image that gxtool text wrote: '#' for black, '.' for
// white, '?' for anything else.
std::string text_picture(const PngContents &png)
{
    std::string picture;
    for (uint32_t y = 0; y < png.height; ++y) {
        for (uint32_t x = 0; x < png.width; ++x) {
            const uint8_t *p = png.rgb.data() + 3 * (y * png.width + x);
            const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
            const bool white = p[0] == 255 && p[1] == 255 && p[2] == 255;
            picture += black ? '#' : white ? '.' : '?';
        }
        picture += '\n';
    }
    return picture;
}

TEST_F(Gxtool, TextDrawsBlackOnWhiteInAJustLargeEnoughImage)
{
    const std::string font = tiny_font();
    // 'A' on the baseline, 'g' two rows below it, 'C' 3 columns right of its
    // pen; the image ends where the pen ends, after 'C''s advance.
    const std::string fitted = "####...............\n"
                               "#......#........##.\n"
                               "....####.###.....#.\n"
                               "...........#.......\n"
                               ".........###.......\n";
    const ProgramRun r = run_gxtool({"text", font, "AgC", file("fit.png")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    const PngContents fit = read_png(file("fit.png"));
    EXPECT_EQ(fit.width, 19u);
    EXPECT_EQ(fit.height, 5u);
    EXPECT_EQ(text_picture(fit), fitted);

    // A given size keeps the text at the same place and cuts what does not fit.
    ASSERT_EQ(run_gxtool({"text", font, "AgC", file("wide.png"), "21", "6"}).status, 0);
    EXPECT_EQ(text_picture(read_png(file("wide.png"))), "####.................\n"
                                                        "#......#........##...\n"
                                                        "....####.###.....#...\n"
                                                        "...........#.........\n"
                                                        ".........###.........\n"
                                                        ".....................\n");
    // A size that cuts the text off: the picture is still written, with a
    // warning saying by how much, and the status is 1.
    const ProgramRun small = run_gxtool({"text", font, "AgC", file("small.png"), "8", "2"});
    EXPECT_EQ(small.status, 1);
    EXPECT_EQ(small.err, "warning: " + file("small.png") +
                             ": the text needs 19 x 5 pixels, and the size given, 8 x 2, cuts "
                             "off 11 columns at the right and 3 rows at the bottom\n");
    EXPECT_EQ(text_picture(read_png(file("small.png"))), "####....\n#......#\n");
}

// Nothing is lost without a word: characters the font lacks, controls,
// bytes past the limit. The picture is still written; the status is 1.
TEST_F(Gxtool, TextWarnsOfWhatItCannotDrawAsGiven)
{
    const std::string font = tiny_font();
    const std::string many(1030, 'A');
    const struct {
        const char *what;
        std::string text;
        std::string err; // after "warning: FONT: "
    } cases[] = {
        {"missing glyphs", "AZ\xED\x95\x9C" "gZ",
         "the font has no glyph for 3 characters of the text, which are left out: U+005A Z, "
         "U+D55C \xED\x95\x9C"},
        {"a line break", "A\nC",
         "the text holds 1 character of control (U+000A), which text draws no line break or "
         "tab for: it is left out"},
        {"beyond U+FFFF and no UTF-8", "A\xF0\x9F\x98\x80" "C\xFF",
         "2 characters of the text (above U+FFFF, or bytes that are no UTF-8) become U+FFFD, the "
         "replacement character, as the device's text codec makes them"},
        {"past the limit", many,
         "only the first 1024 bytes of the text are drawn; the 6 after them are left out"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = file("warned.png");
        const ProgramRun r = run_gxtool({"text", font, c.text, out});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "warning: " + font + ": " + c.err + "\n");
        EXPECT_GT(read_png(out).width, 0u);
    }
}

TEST_F(Gxtool, TextFailuresExitOneAndWriteNothing)
{
    const std::string font = tiny_font();
    const std::string not_font = fixture("image.bmp", rgb_fixture());
    const std::string out = file("out.png");
    const struct {
        const char *what;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"missing font",
         {file("missing.bdf"), "A"},
         "error 11: cannot open " + file("missing.bdf") + ": No such file or directory\n"},
        {"no glyph", {font, "ZZ"}, "error: " + font + ": no glyph for any character of the text\n"},
        {"empty text", {font, ""}, "error: the text is empty\n"},
        {"not a font", {not_font, "A"}, "error: " + not_font + ": not a font file\n"},
        {"too large",
         {font, "A", "40000", "10"},
         "error 13: " + out + ": image too large or out of memory\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"text", c.args[0], c.args[1], file("out.png")};
        args.insert(args.end(), c.args.begin() + 2, c.args.end());
        const ProgramRun r = run_gxtool(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(file_exists(file("out.png")));
    }
}

} // namespace
