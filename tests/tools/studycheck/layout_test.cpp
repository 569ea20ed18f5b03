// studycheck --layout FILE: room on the page is judged, and the preview
// drawn, by the layout given; a layout that cannot be read is refused at its
// line before anything is checked; the messages for a picture too large or
// refused give the gxtool fit command that mends it.
#include "tests/support/screen_checks.h"
#include "tests/tools/studycheck/run_studycheck.h"
#include "tools/image_writers/jpeg_writer.h"
#include "tools/image_writers/sample_image.h"
#include "tools/page_layout/page_layout.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <string>

#include <unistd.h>

using namespace gxtest;
using namespace screen_checks;
using namespace studycheck_run;

namespace {

// The built-in layout with 100 x 100 picture places, the first moved to
// (400, 600), and a title box 20 pixels wide.
std::string small_places_layout()
{
    std::string text = page_layout::default_layout_text();
    // Every 260 x 260 place becomes 100 x 100. The loop ends because the 24-character replacement
    // no longer matches, and each search starts again from the top.
    for (std::size_t at; (at = text.find("width = 260\nheight = 260")) != std::string::npos;)
        text.replace(at, 24, "width = 100\nheight = 100");
    // Only the first place at x = 30, y = 150 is moved; 14 is the length of that text.
    text.replace(text.find("x = 30\ny = 150"), 14, "x = 400\ny = 600");
    // The title box keeps its x and baseline and narrows from 440 to 20; the 32 characters
    // replaced cover all three lines.
    text.replace(text.find("x = 60\nbaseline = 42\nwidth = 440"), 32,
                 "x = 60\nbaseline = 42\nwidth = 20");
    return text;
}

TEST(Layout, VerdictsAndPreviewFollowTheLayoutGiven)
{
    TempDir dir;
    const std::string data = dir.file("data");
    ASSERT_EQ(studycheck({"--init", data}).status, 0);
    const std::string layout = dir.file("small.toml");
    write_text(layout, small_places_layout());

    // The same data set passes with the built-in layout, so each failure below comes from the
    // layout file alone.
    const ProgramRun built_in = studycheck({data});
    EXPECT_EQ(built_in.status, 0) << built_in.out;

    const ProgramRun mine = studycheck({data, "--layout", layout, "--render", dir.file("out")});
    // Errors give status 1, but the preview is still rendered, as the checks of out/ below show.
    EXPECT_EQ(mine.status, 1) << mine.err;
    // The title needs 48 pixels and the layout gives it 20, so 48 - 20 = 28 pixels run over.
    EXPECT_NE(mine.out.find("chapters.idx:5: error: title is 48 pixels wide, its room on the page "
                            "20 in the page layout " +
                            layout + ": its last 28 pixels run over the page counter"),
              std::string::npos)
        << mine.out;
    // The 120 x 120 circle draws only a warning; its fit command carries this --layout and the 100
    // x 100 size, and writes the file over itself.
    EXPECT_NE(mine.out.find("warning: picture shapes/circle.bmp is 120 x 120 pixels, larger than "
                            "its place on the page (100 x 100 in the page layout " +
                            layout +
                            "); to scale it into its place, run in the data folder: "
                            "gxtool fit --layout " +
                            layout + " --size 100x100 shapes/circle.bmp shapes/circle.bmp"),
              std::string::npos)
        << mine.out;

    // The title box and the places changed, but the screen stays 600 x 800.
    EXPECT_NE(
        text_of(dir.file("out/index.html"))
            .find("The pages are drawn in the page layout " + layout + " (600 x 800, 16-bit)"),
        std::string::npos);

    Png png(dir.file("out/page-1.png"));
    ASSERT_NE(png.dc, nullptr);
    // Both boxes sit 10 pixels inside their place: the new one at (400, 600), 100 wide, and the
    // old one at (30, 150), 260 wide.
    EXPECT_GT(count(png.dc, {410, 610, 489, 689}, 0, not_paper), 1000) << "picture 1 moved";
    EXPECT_EQ(count(png.dc, {40, 160, 280, 400}, 0, not_paper), 0) << "nothing at its old place";
}

TEST(Layout, LayoutThatCannotBeReadIsRefusedAtItsLine)
{
    TempDir dir;
    const std::string data = dir.file("data");
    ASSERT_EQ(studycheck({"--init", data}).status, 0);
    std::string text = page_layout::default_layout_text();
    // Only the first height = 800 changes, which makes the screen 600 x 700; answer 1 reaches y =
    // 783, below that screen, so the layout is refused.
    const std::size_t at = text.find("height = 800");
    text.replace(at, 12, "height = 700");
    const std::string layout = dir.file("short.toml");
    write_text(layout, text);
    const ProgramRun run = studycheck({data, "--layout", layout, "--render", dir.file("out")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // The message starts with the layout's path, and the line follows it.
    EXPECT_NE(run.err.find(layout + ":"), std::string::npos) << run.err;
    EXPECT_NE(
        run.err.find(": error: answer 1 (230,740 to 273,783) does not fit the 600 x 700 screen"),
        std::string::npos)
        << run.err;
    // No out/ folder exists: the layout was refused before any data was checked or any output
    // written.
    EXPECT_EQ(access(dir.file("out").c_str(), F_OK), -1) << "nothing written";

    // A layout file that does not exist gets the system's reason after its path and no studycheck:
    // prefix.
    const ProgramRun missing = studycheck({data, "--layout", dir.file("none.toml")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err,
              dir.file("none.toml") + ": error: cannot read it: No such file or directory\n");
}

// With no --layout given, the fit command uses the built-in place size of 260 x 260 and leaves
// --layout out.
TEST(Layout, RefusedCmykPictureGetsTheFitCommand)
{
    TempDir dir;
    const std::string data = dir.file("data");
    ASSERT_EQ(studycheck({"--init", data}).status, 0);
    image_writers::JpegForm form;
    form.stored_space = JCS_CMYK;
    const image_writers::Bytes cmyk =
        image_writers::jpeg_file(image_writers::pattern_image(40, 30, 4), JCS_CMYK, form);
    // The CMYK file replaces triangle.jpg, so the other template pictures stay valid and this
    // picture draws the only error.
    write_text(data + "/shapes/triangle.jpg", std::string(cmyk.begin(), cmyk.end()));
    const ProgramRun run = studycheck({data});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("picture shapes/triangle.jpg is a CMYK JPEG"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("; or, to have one made, run in the data folder: "
                           "gxtool fit --size 260x260 shapes/triangle.jpg shapes/triangle.jpg"),
              std::string::npos)
        << run.out;
}

} // namespace
