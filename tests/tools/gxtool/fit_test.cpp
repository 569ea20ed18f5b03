// gxtool fit on small pictures of every kind a camera, phone, scanner or
// drawing program gives: each becomes a file the device's readers load,
// inside its place, in the form chosen for it (one table of inputs and
// forms); a file it cannot read gives a clear error and writes nothing.
#include "tests/tools/gxtool/gxtool_run.h"

#include "tools/image_loader/image_loader.h"
#include "tools/image_writers/jpeg_writer.h"
#include "tools/image_writers/png_writer.h"
#include "tools/image_writers/sample_image.h"

#include <jpeglib.h>
#include <png.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

namespace gxtest {
namespace {

using image_writers::JpegForm;
using image_writers::SampleImage;

// A JPEG with an EXIF block (APP1) whose orientation tag is orientation,
// put right after the start of image.
Bytes with_orientation(const Bytes &jpeg, uint16_t orientation)
{
    // A minimal little-endian TIFF block: "II", 42, first IFD at offset 8, then one entry with tag
    // 0x0112, type SHORT and count 1. Only the low byte of orientation is stored; the high byte is
    // 0.
    const Bytes tiff = {'I', 'I', 42, 0, 8, 0, 0, 0,           // little-endian, IFD at 8
                        1, 0,                                  // one entry
                        0x12, 0x01, 3, 0, 1, 0, 0, 0,          // orientation, SHORT, 1
                        static_cast<uint8_t>(orientation), 0, 0, 0, // its value
                        0, 0, 0, 0};                           // no next IFD
    // APP1 marker FF E1, two length bytes filled in below, then the "Exif" identifier with its two
    // zero bytes.
    Bytes app1 = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    // The big-endian length counts itself but not the marker, hence size - 2. Here 10 + 26 = 36
    // bytes give a length of 34.
    app1[2] = static_cast<uint8_t>((app1.size() - 2) >> 8);
    app1[3] = static_cast<uint8_t>(app1.size() - 2);
    Bytes out = app1;
    // The JPEG's own first two bytes (start of image) come first, so APP1 sits right after them.
    // The jpeg must hold at least two bytes.
    out.insert(out.begin(), {jpeg[0], jpeg[1]});
    // The rest of the JPEG follows unchanged from its third byte.
    for (size_t i = 2; i < jpeg.size(); ++i)
        out.push_back(jpeg[i]);
    return out;
}

Bytes bmp24(int width, int height)
{
    const SampleImage image = image_writers::pattern_image(width, height, 3);
    // Each pixel takes the pattern's channels 0 to 2 as red, green and blue.
    return image_writers::bmp24_file(width, height, [&](int x, int y) {
        return image_writers::Rgb{image.at(x, y, 0), image.at(x, y, 1), image.at(x, y, 2)};
    });
}

// Declared here because png_bytes uses it before its definition below.
Bytes read_all(const std::string &path);

// A PNG file of image (3 channels), with alpha 128 in its left quarter
// when translucent.
Bytes png_bytes(const SampleImage &image, bool translucent)
{
    // mkstemp fills in the XXXXXX to make a unique name. Only the name is needed, so the
    // descriptor is closed at once and write_png writes to the path.
    char name[] = "/tmp/gxtool-fit-png-XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    close(fd);
    image_writers::PngPicture png;
    png.width = static_cast<uint32_t>(image.width);
    png.height = static_cast<uint32_t>(image.height);
    png.colour_type = translucent ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
    png.samples = [&](uint32_t x, uint32_t y) {
        const image_writers::Rgb c = image.colour_at(static_cast<int>(x), static_cast<int>(y));
        image_writers::PngSamples s{c.red, c.green, c.blue};
        if (translucent)
            s.push_back(x < png.width / 4 ? 128 : 255);
        return s;
    };
    image_writers::write_png(name, png);
    Bytes bytes = read_all(name);
    // The temporary file is removed once its bytes are held in memory.
    unlink(name);
    return bytes;
}

Bytes read_all(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    return Bytes(s.begin(), s.end());
}

// "bmp16", "bmp24", "bmp8" or "jpeg-baseline" for a written file.
std::string form_of(const Bytes &file)
{
    // Byte 28 is the low byte of the bit count: 14 bytes of file header plus 14 bytes into the
    // info header. A 16-bit BMP gives "bmp16".
    if (file.size() > 30 && file[0] == 'B' && file[1] == 'M')
        return "bmp" + std::to_string(file[28]);
    if (file.size() > 4 && file[0] == 0xFF && file[1] == 0xD8) {
        // The first start-of-frame marker is the one sought: FF C0 to CF, except C4, C8 and CC,
        // which are not frames. Only C0 counts as baseline; every other frame type gives
        // "jpeg-other".
        for (size_t i = 2; i + 1 < file.size(); ++i)
            if (file[i] == 0xFF && file[i + 1] >= 0xC0 && file[i + 1] <= 0xCF &&
                file[i + 1] != 0xC4 && file[i + 1] != 0xC8 && file[i + 1] != 0xCC)
                return file[i + 1] == 0xC0 ? "jpeg-baseline" : "jpeg-other";
    }
    return "unknown";
}

// One row of the table: how the input is made, how gxtool fit is called, and the size and form the
// output must have.
struct FitCase {
    const char *what;
    const char *name;
    // It returns the input file's bytes; it runs once per test run, when its case is reached.
    std::function<Bytes()> make;
    std::vector<std::string> options; // before FILE
    const char *out;                  // the output's name; a folder when it ends in '/'
    int width, height;                // the size written
    const char *form;
};

// Also an option value; the loop swaps it for the fixture's full path.
const char kLayout24[] = "layout24.toml";

const std::vector<FitCase> &fit_cases()
{
    // A function-local static, built once and shared by every call.
    static const std::vector<FitCase> cases = {
        {"a baseline photo, larger than its place", "photo.jpg",
         [] { return image_writers::jpeg_file(image_writers::pattern_image(400, 300, 3), JCS_RGB, {}); },
         {}, "out/", 260, 195, "bmp16"},
        {"a progressive photo into place 2", "prog.jpg",
         [] {
             JpegForm form;
             form.progressive = true;
             return image_writers::jpeg_file(image_writers::pattern_image(300, 320, 3), JCS_RGB, form);
         },
         {"--place", "2"}, "out/", 244, 260, "bmp16"},
        {"a CMYK scan", "scan.jpg",
         [] {
             JpegForm form;
             form.stored_space = JCS_CMYK;
             return image_writers::jpeg_file(image_writers::pattern_image(300, 200, 4), JCS_CMYK, form);
         },
         {}, "out/", 260, 173, "bmp16"},
        {"a YCCK scan", "ycck.jpg",
         [] {
             JpegForm form;
             form.stored_space = JCS_YCCK;
             return image_writers::jpeg_file(image_writers::pattern_image(300, 200, 4), JCS_CMYK, form);
         },
         {}, "out/", 260, 173, "bmp16"},
        {"a gray photo", "gray.jpg",
         [] { return image_writers::jpeg_file(image_writers::pattern_image(200, 400, 1), JCS_GRAYSCALE, {}); },
         {}, "out/", 130, 260, "bmp8"},
        {"a phone photo taken on its side (EXIF orientation 6)", "phone.jpg",
         [] {
             return with_orientation(
                 image_writers::jpeg_file(image_writers::pattern_image(390, 260, 3), JCS_RGB, {}), 6);
         },
         {}, "out/", 173, 260, "bmp16"},
        {"a drawing with few colours (PNG)", "drawing.png",
         [] {
             const SampleImage flat = image_writers::flat_blocks(
                 100, 100, {{200, 0, 0}, {0, 0, 200}, {255, 255, 255}, {0, 0, 0}});
             return png_bytes(flat, false);
         },
         {}, "out/", 260, 65, "bmp8"},
        {"a translucent PNG, laid on the page's white", "glass.png",
         [] { return png_bytes(image_writers::pattern_image(500, 100, 3), true); }, {}, "out/",
         260, 52, "bmp16"},
        {"a BMP of 600 x 600 into a size", "big.bmp", [] { return bmp24(600, 600); },
         {"--size", "100x50"}, "out/", 50, 50, "bmp8"},
        {"a small picture is not enlarged", "small.bmp", [] { return bmp24(90, 40); }, {},
         "out/", 90, 40, "bmp16"},
        {"an output named .jpg is a baseline JPEG", "asked.jpg",
         [] { return image_writers::jpeg_file(image_writers::pattern_image(300, 300, 3), JCS_RGB, {}); },
         {}, "asked-out.jpg", 260, 260, "jpeg-baseline"},
        {"a 24-bit screen takes a 24-bit BMP", "deep.jpg",
         [] { return image_writers::jpeg_file(image_writers::pattern_image(300, 300, 3), JCS_RGB, {}); },
         {"--layout", kLayout24}, "out/", 260, 260, "bmp24"},
    };
    return cases;
}

// A separate fixture name that keeps Gxtool's setup and groups these tests.
class GxtoolFit : public Gxtool {};

TEST_F(GxtoolFit, EachKindOfPictureBecomesAFileTheDeviceReadsInsideItsPlace)
{
    // The project's layout on a 24-bit screen.
    std::ifstream in(PAGE_LAYOUT_FILE);
    std::stringstream text;
    text << in.rdbuf();
    std::string layout = text.str();
    // "depth = 16" is 10 characters, so exactly that text is swapped. The project's layout must
    // contain it, or find gives npos and replace throws std::out_of_range.
    layout.replace(layout.find("depth = 16"), 10, "depth = 24");
    fixture(kLayout24, Bytes(layout.begin(), layout.end()));

    for (const FitCase &c : fit_cases()) {
        SCOPED_TRACE(c.what);
        const std::string input = fixture(c.name, c.make());
        std::vector<std::string> args = {"fit"};
        for (const std::string &o : c.options)
            args.push_back(o == kLayout24 ? file(kLayout24) : o);
        args.push_back(input);
        args.push_back(file(c.out));
        const ProgramRun run = run_gxtool(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // A folder output takes the input's name with its extension replaced: .jpg for a JPEG
        // form, .bmp otherwise. For example, "out/" with "photo.jpg" gives out/photo.bmp.
        const std::string out = c.out[std::strlen(c.out) - 1] == '/'
                                    ? file(std::string(c.out) + c.name).substr(0, file(std::string(c.out) + c.name).rfind('.')) +
                                          (std::string(c.form).rfind("jpeg", 0) == 0 ? ".jpg" : ".bmp")
                                    : file(c.out);
        // The report line must name the output and its written size, for example "-> PATH: 260 x
        // 195".
        EXPECT_NE(run.out.find("-> " + out + ": " + std::to_string(c.width) + " x " +
                               std::to_string(c.height)),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(form_of(read_all(out)), c.form) << run.out;
        // Loading through image_loader checks that the file is one the device's readers accept,
        // not only that gxtool wrote it.
        gx_dc *dc = image_loader::load_image(out.c_str());
        ASSERT_NE(dc, nullptr) << "the device's readers refuse " << out;
        EXPECT_EQ(dc->width, c.width);
        EXPECT_EQ(dc->height, c.height);
        image_loader::close_image(dc);
    }
}

// Turned upright: the stored picture's left half (red) is its top half.
TEST_F(GxtoolFit, OrientationTagIsApplied)
{
    const Bytes stored = image_writers::jpeg_file(
        image_writers::flat_blocks(60, 80, {{220, 20, 20}, {20, 20, 220}}), JCS_RGB, {});
    const std::string input = fixture("side.jpg", with_orientation(stored, 6));
    const ProgramRun run = run_gxtool({"fit", input, file("up.bmp")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("(turned upright)"), std::string::npos) << run.out;
    gx_dc *dc = image_loader::load_image(file("up.bmp").c_str());
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->width, 80);
    EXPECT_EQ(dc->height, 120);
    uint8_t top[4], bottom[4];
    // Sample points near the top (row 10) and the bottom (row 110) of the 120-row result, both in
    // the middle column.
    dc->get_pixel(dc, 40, 10, top);
    dc->get_pixel(dc, 40, 110, bottom);
    EXPECT_GT(top[0], 150);
    EXPECT_LT(top[2], 80);
    EXPECT_GT(bottom[2], 150);
    EXPECT_LT(bottom[0], 80);
    image_loader::close_image(dc);
}

TEST_F(GxtoolFit, FileItCannotReadGivesAClearErrorAndWritesNothing)
{
    // Text under a .jpg name: the contents, not the extension, decide that it is no picture.
    const std::string text = fixture("notes.jpg", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
    ProgramRun run = run_gxtool({"fit", text, file("notes.bmp")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "error: cannot fit " + text +
                           ": it is not a picture gxtool reads (BMP, JPEG or PNG)\n");
    EXPECT_EQ(run.out, "");
    // access returning -1 means no output file was created.
    EXPECT_EQ(access(file("notes.bmp").c_str(), F_OK), -1);

    // Several inputs into a folder: the good one is written, the bad one
    // is told and leaves nothing.
    const std::string good = fixture("good.bmp", bmp24(20, 20));
    // The bad input comes first, so the good one shows the run carries on after a failure. The
    // exit status is still 1.
    run = run_gxtool({"fit", text, good, file("folder/")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot fit " + text), std::string::npos);
    EXPECT_EQ(access(file("folder/good.bmp").c_str(), F_OK), 0);
    EXPECT_EQ(access(file("folder/notes.bmp").c_str(), F_OK), -1);
    // Neither an output under the derived name nor one under the input's own name may appear.
    EXPECT_EQ(access(file("folder/notes.jpg").c_str(), F_OK), -1);

    const std::string missing = file("none.jpg");
    // A missing input gets the same coded open error, 6, as the other commands.
    run = run_gxtool({"fit", missing, file("none.bmp")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "error 6: cannot open " + missing + ": No such file or directory\n");
}

TEST_F(GxtoolFit, PictureIsMendedInPlace)
{
    const std::string input = fixture("wide.bmp", bmp24(300, 10));
    // The same path as input and output. 300 x 10 scaled by 260/300 gives 260 x 8.67, written as
    // 260 x 9.
    const ProgramRun run = run_gxtool({"fit", "--size", "260x260", input, input});
    ASSERT_EQ(run.status, 0) << run.err;
    gx_dc *dc = image_loader::load_image(input.c_str());
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->width, 260);
    EXPECT_EQ(dc->height, 9);
    image_loader::close_image(dc);
}

// In a folder run an output never replaces an input: a.png would become
// a.bmp, which is the next input.
TEST_F(GxtoolFit, FolderRunNeverWritesOverAnInput)
{
    const std::string png = fixture("a.png", png_bytes(image_writers::pattern_image(30, 20, 3), false));
    const image_writers::Bytes bmp = bmp24(300, 300);
    const std::string other = fixture("a.bmp", bmp);
    // a.png's output in this folder would be a.bmp, the second input, so that write is refused and
    // reported.
    const ProgramRun run = run_gxtool({"fit", png, other, dir_path()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot write " + dir_path() + "/a.bmp"), std::string::npos) << run.err;
    // The input must be byte for byte as it was.
    EXPECT_EQ(read_all(other), bmp) << "the input is as it was";
}

TEST_F(GxtoolFit, StandardInputIsRead)
{
    RunOptions options;
    options.stdin_path = fixture("in.bmp", bmp24(300, 30));
    // Standard input is named "stdin" in the folder, giving piped/stdin.bmp.
    const ProgramRun run = run_gxtool({"fit", "-", file("piped/")}, options);
    ASSERT_EQ(run.status, 0) << run.err;
    gx_dc *dc = image_loader::load_image(file("piped/stdin.bmp").c_str());
    ASSERT_NE(dc, nullptr) << run.out;
    EXPECT_EQ(dc->width, 260);
    // 300 x 30 scaled by 260/300 gives 260 x 26.
    EXPECT_EQ(dc->height, 26);
    image_loader::close_image(dc);
}

TEST_F(GxtoolFit, WrongCommandLinesAreUsageErrors)
{
    const struct {
        std::vector<std::string> args;
        const char *says;
    } cases[] = {
        {{"fit", "a.jpg", "b.png"}, "OUT is a name ending in .bmp or .jpg, or a folder"},
        {{"fit", "--place", "5", "a.jpg", "b.bmp"}, "--place is 1, 2, 3 or 4"},
        {{"fit", "--size", "12", "a.jpg", "b.bmp"}, "--size is WIDTHxHEIGHT"},
        {{"fit", "--size", "0x5", "a.jpg", "b.bmp"}, "at least 1"},
        {{"fit", "--place", "1", "--size", "5x5", "a.jpg", "b.bmp"}, "not together"},
        {{"fit", "--bogus", "a.jpg", "b.bmp"}, "unknown option"},
        {{"fit", "a.jpg"}, "fit needs FILE and OUT"},
    };
    for (const auto &c : cases) {
        const ProgramRun run = run_gxtool(c.args);
        // Command-line mistakes exit 2, unlike read failures, which exit 1. Each message must
        // contain its case's text.
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

TEST_F(GxtoolFit, LayoutThatCannotBeReadIsRefusedAtItsLine)
{
    const std::string layout = fixture("bad.toml", Bytes{'[', 's', 'c', 'r', 'e', 'e', 'n', ']', '\n',
                                                         'w', 'i', 'd', 't', 'h', '=', '"', 'x', '"', '\n'});
    const std::string input = fixture("one.bmp", bmp24(10, 10));
    const ProgramRun run = run_gxtool({"fit", "--layout", layout, input, file("one-out.bmp")});
    EXPECT_EQ(run.status, 1);
    // The error names the layout file and its line, 2.
    EXPECT_EQ(run.err, layout + ":2: error: screen.width must be a whole number\n");
    // A bad layout stops the run before anything is written.
    EXPECT_EQ(access(file("one-out.bmp").c_str(), F_OK), -1);
}

} // namespace
} // namespace gxtest
