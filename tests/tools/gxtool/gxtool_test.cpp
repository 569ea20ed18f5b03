// gxtool as scripts use it: its output, its PNG files (read back with
// libpng) and its exit statuses.
#include "gx/gx_dc.h"
#include "tests/gx/font_files.h"
#include "tests/gx/photofile/jpeg_tools.h"
#include "tests/gx/test_files.h"
#include "tests/gx/tile_sheets.h"
#include "tools/image_writers/bmp_writer.h"

#include "tools/console_harness/child_process.h"

#include <gtest/gtest.h>
#include <png.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

using namespace console_harness;

using namespace gxtest;
using namespace image_writers;

namespace {

struct RunResult {
    int status = -1; // exit status, -1 when it did not exit normally
    std::string out, err;
};

struct RunOptions {
    std::string stdin_path = "/dev/null"; // what standard input reads
    rlim_t file_size_limit = RLIM_INFINITY; // RLIMIT_FSIZE
    bool closed_stdout = false; // standard output a pipe nobody reads
    std::string tmpdir;         // TMPDIR, when not empty
};

// Runs gxtool with args, its standard output and error going to files.
RunResult run_gxtool(const std::vector<std::string> &args, const RunOptions &options = {})
{
    TempDir dir;
    const std::string out_path = dir.file("stdout"), err_path = dir.file("stderr");
    // Through the emulator when gxtool is built for another processor.
    std::vector<std::string> command = {GXTOOL_PATH};
    command.insert(command.end(), args.begin(), args.end());
    command = target_command(command);
    std::vector<char *> argv;
    for (const std::string &a : command)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        const int in = open(options.stdin_path.c_str(), O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || dup2(in, STDIN_FILENO) < 0 ||
            dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
            _exit(127);
        // gxtool meets the signals of a full file or a closed pipe with
        // their default action and must guard against them itself.
        signal(SIGXFSZ, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        if (options.file_size_limit != RLIM_INFINITY) {
            const rlimit limit = {options.file_size_limit, options.file_size_limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(127);
        }
        int ends[2];
        if (options.closed_stdout &&
            (pipe(ends) != 0 || close(ends[0]) != 0 || dup2(ends[1], STDOUT_FILENO) < 0))
            _exit(127);
        if (!options.tmpdir.empty() && setenv("TMPDIR", options.tmpdir.c_str(), 1) != 0)
            _exit(127);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    RunResult r;
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return r;
    if (WIFEXITED(status))
        r.status = WEXITSTATUS(status);
    const Bytes out = read_file(out_path), err = read_file(err_path);
    r.out.assign(out.begin(), out.end());
    r.err.assign(err.begin(), err.end());
    return r;
}

struct PngContents {
    uint32_t width = 0, height = 0;
    int bit_depth = 0, colour_type = -1;
    Bytes rgb; // the top row first
};

// Reads an 8-bit RGB PNG back: the header bytes of the file as written, and
// the pixels through libpng's simplified reader.
PngContents read_png(const std::string &path)
{
    PngContents c;
    const Bytes file = read_file(path);
    if (file.size() < 33)
        return c;
    c.bit_depth = file[24];   // IHDR: 8 signature, 4 length, 4 type, 4 width, 4 height
    c.colour_type = file[25];
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return c;
    image.format = PNG_FORMAT_RGB;
    c.width = image.width;
    c.height = image.height;
    c.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, c.rgb.data(), 0, nullptr) == 0)
        c.rgb.clear();
    return c;
}

// A 3 x 2 run-length image with a four-colour palette.
Bytes rle_fixture()
{
    BmpParts s;
    s.width = 3, s.height = 2, s.bit_count = 8, s.compression = GX_BI_RLE8;
    s.palette = palette_of({{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}});
    s.data = {3, 1, 0, 0, 0, 3, 2, 3, 0, 0, 0, 1}; // bottom row red; top green, blue, black
    return bmp_file(s);
}

// A 3 x 2 24-bit image.
Bytes rgb_fixture()
{
    BmpParts s;
    s.width = 3, s.height = 2, s.bit_count = 24;
    s.data = {3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0, 30, 20, 10, 60, 50, 40, 90, 80, 70, 0, 0, 0};
    return bmp_file(s);
}

class Gxtool : public ::testing::Test {
protected:
    std::string fixture(const std::string &name, const Bytes &contents)
    {
        return dir_.put(name, contents);
    }
    std::string file(const std::string &name) const { return dir_.file(name); }
    const std::string &dir_path() const { return dir_.path(); }
    // The text tests' tiny BDF font (tests/gx/font_files.h).
    std::string tiny_font()
    {
        const std::string text = bdf_font(tiny_glyphs());
        return fixture("tiny.bdf", Bytes(text.begin(), text.end()));
    }

private:
    TempDir dir_;
};

// A 2 x 1 16-bit image with 5-6-5 bit fields.
Bytes bitfield_fixture()
{
    BmpParts s;
    s.width = 2, s.height = 1, s.bit_count = 16, s.compression = GX_BI_BITFIELDS;
    s.palette = masks_of(0xF800, 0x07E0, 0x001F);
    s.data = {0x00, 0xF8, 0x1F, 0x00};
    return bmp_file(s);
}

TEST_F(Gxtool, InfoPrintsTheFactsOfEachFile)
{
    const std::string rle = fixture("rle.bmp", rle_fixture());
    const RunResult r = run_gxtool({"info", rle});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "file: " + rle + "\n"
                     "width: 3\n"
                     "height: 2\n"
                     "bits_per_pixel: 8\n"
                     "kind: 2 (bitmap)\n"
                     "compression: 1 (RLE8)\n"
                     "palette_size: 4\n");
    EXPECT_EQ(r.err, "");

    // Several files, one block each; a failing one is reported and the
    // others still printed, the status telling of the failure.
    const std::string rgb = fixture("rgb.bmp", rgb_fixture());
    const std::string fields = fixture("fields.bmp", bitfield_fixture());
    const std::string missing = file("missing.bmp");
    const RunResult several = run_gxtool({"info", rgb, missing, fields});
    EXPECT_EQ(several.status, 1);
    EXPECT_EQ(several.out,
              "file: " + rgb + "\nwidth: 3\nheight: 2\nbits_per_pixel: 24\n"
              "kind: 2 (bitmap)\ncompression: 0 (none)\npalette_size: 0\n\n"
              "file: " + fields + "\nwidth: 2\nheight: 1\nbits_per_pixel: 16\n"
              "kind: 2 (bitmap)\ncompression: 3 (bit fields)\n"
              "red_mask: 0x0000F800\ngreen_mask: 0x000007E0\nblue_mask: 0x0000001F\n"
              "palette_size: 3\n");
    EXPECT_EQ(several.err, "error 6: cannot open " + missing + ": No such file or directory\n");
}

TEST_F(Gxtool, TopngWritesEightBitRgbTopRowFirst)
{
    const struct {
        const char *name;
        Bytes bmp;
        Bytes rgb;
    } cases[] = {
        {"rgb", rgb_fixture(),
         {10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"rle", rle_fixture(),
         {0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string png = file(std::string(c.name) + ".png");
        const std::string bmp = fixture(std::string(c.name) + ".bmp", c.bmp);
        const RunResult r = run_gxtool({"topng", bmp, png});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        const PngContents contents = read_png(png);
        EXPECT_EQ(contents.width, 3u);
        EXPECT_EQ(contents.height, 2u);
        EXPECT_EQ(contents.bit_depth, 8);
        EXPECT_EQ(contents.colour_type, PNG_COLOR_TYPE_RGB);
        EXPECT_EQ(contents.rgb, c.rgb);
    }
}

// JPEG files are recognised by their first bytes and read by the JPEG
// reader: 8-bit palette contexts of kind 4.
TEST_F(Gxtool, InfoDescribesJpegFiles)
{
    TempDir dir;
    const std::string gray = cjpeg(dir, "gray", pattern_image(37, 23, 1));
    const std::string colour = cjpeg(dir, "colour", pattern_image(37, 23, 3));
    const std::string facts =
        "width: 37\nheight: 23\nbits_per_pixel: 8\nkind: 4 (JPEG)\ncompression: 0 (none)\n";

    const RunResult g = run_gxtool({"info", gray});
    EXPECT_EQ(g.status, 0);
    EXPECT_EQ(g.out, "file: " + gray + "\n" + facts + "palette_size: 256\n");
    EXPECT_EQ(g.err, "");

    const RunResult c = run_gxtool({"info", colour});
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.out, "file: " + colour + "\n" + facts + "palette_size: " +
                         std::to_string(quantiser_colour_map(colour).size()) + "\n");
}

// The PNG holds what libjpeg's own decoder makes of the file, quantised to
// 128 colours for a colour file, gray levels for a gray one.
TEST_F(Gxtool, TopngOfJpegMatchesDjpeg)
{
    TempDir dir;
    const struct {
        const char *name;
        int channels;
        std::vector<std::string> reference;
    } cases[] = {{"colour", 3, {"-colors", "128"}}, {"gray", 1, {"-grayscale"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string jpeg = cjpeg(dir, c.name, pattern_image(37, 23, c.channels));
        const std::string png = file(std::string(c.name) + ".png");
        const RunResult r = run_gxtool({"topng", jpeg, png});
        EXPECT_EQ(r.status, 0) << r.err;
        const DjpegResult reference = djpeg(jpeg, c.reference);
        ASSERT_EQ(reference.status, 0);
        Bytes expected;
        for (int y = 0; y < reference.image.height; ++y)
            for (int x = 0; x < reference.image.width; ++x) {
                const Rgb p = reference.image.colour_at(x, y);
                expected.insert(expected.end(), {p.red, p.green, p.blue});
            }
        const PngContents contents = read_png(png);
        EXPECT_EQ(contents.width, 37u);
        EXPECT_EQ(contents.height, 23u);
        EXPECT_TRUE(contents.rgb == expected) << "the PNG differs from djpeg's picture";
    }
}

TEST_F(Gxtool, LibraryFailuresPrintTheirCodeAndExitOne)
{
    Bytes not_bmp = rgb_fixture();
    not_bmp[1] = 'A';
    Bytes compression2 = rgb_fixture();
    compression2[30] = 2;
    const std::string not_bmp_path = fixture("ba.bmp", not_bmp);
    const std::string missing = file("missing.bmp");
    const std::string compression2_path = fixture("c2.bmp", compression2);
    const std::string jpeg = fixture("photo.jpg", {0xFF, 0xD8, 0xFF, 0xD9});
    const struct {
        const char *what;
        std::string input;
        std::string err;
    } cases[] = {
        {"not_bmp", not_bmp_path, "error 7: " + not_bmp_path + ": not a BMP file\n"},
        {"missing", missing, "error 6: cannot open " + missing + ": No such file or directory\n"},
        {"compression", compression2_path,
         "error 8: " + compression2_path + ": unsupported compression or image format\n"},
        // A JPEG stream with no image: start and end of image only.
        {"jpeg", jpeg, "error 14: " + jpeg + ": JPEG decoding failed\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult info = run_gxtool({"info", c.input});
        EXPECT_EQ(info.status, 1);
        EXPECT_EQ(info.out, "");
        EXPECT_EQ(info.err, c.err);

        const std::string png = file(std::string(c.what) + ".png");
        const RunResult topng = run_gxtool({"topng", c.input, png});
        EXPECT_EQ(topng.status, 1);
        EXPECT_EQ(topng.err, c.err);
        EXPECT_FALSE(file_exists(png));

        // An output that existed keeps what it held.
        write_file(png, {'k', 'e', 'p', 't'});
        EXPECT_EQ(run_gxtool({"topng", c.input, png}).status, 1);
        EXPECT_EQ(read_file(png), (Bytes{'k', 'e', 'p', 't'}));
    }
}

// A file the process may not read: the message says why it failed.
TEST_F(Gxtool, OpenFailuresSayWhy)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may read every file";
    const std::string bmp = fixture("unreadable.bmp", rgb_fixture());
    ASSERT_EQ(chmod(bmp.c_str(), 0), 0);
    const RunResult r = run_gxtool({"info", bmp});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error 6: cannot open " + bmp + ": Permission denied\n");
}

TEST_F(Gxtool, UnwritableOutputExitsOne)
{
    const std::string out = file("no-such-folder/out.png");
    const RunResult r = run_gxtool({"topng", fixture("rgb.bmp", rgb_fixture()), out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error: cannot write " + out + ": No such file or directory\n");
}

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
    const std::string fitted =
        "####...............\n"
        "#......#........##.\n"
        "....####.###.....#.\n"
        "...........#.......\n"
        ".........###.......\n";
    const RunResult r = run_gxtool({"text", font, "AgC", file("fit.png")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    const PngContents fit = read_png(file("fit.png"));
    EXPECT_EQ(fit.width, 19u);
    EXPECT_EQ(fit.height, 5u);
    EXPECT_EQ(text_picture(fit), fitted);

    // A given size keeps the text at the same place and cuts what does not fit.
    ASSERT_EQ(run_gxtool({"text", font, "AgC", file("wide.png"), "21", "6"}).status, 0);
    EXPECT_EQ(text_picture(read_png(file("wide.png"))),
              "####.................\n"
              "#......#........##...\n"
              "....####.###.....#...\n"
              "...........#.........\n"
              ".........###.........\n"
              ".....................\n");
    ASSERT_EQ(run_gxtool({"text", font, "AgC", file("small.png"), "8", "2"}).status, 0);
    EXPECT_EQ(text_picture(read_png(file("small.png"))), "####....\n#......#\n");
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
        {"missing font", {file("missing.bdf"), "A"},
         "error 11: cannot open " + file("missing.bdf") + ": No such file or directory\n"},
        {"no glyph", {font, "ZZ"}, "error: " + font + ": no glyph for any character of the text\n"},
        {"empty text", {font, ""}, "error: the text is empty\n"},
        {"not a font", {not_font, "A"}, "error: " + not_font + ": not a font file\n"},
        {"too large", {font, "A", "40000", "10"},
         "error 13: " + out + ": image too large or out of memory\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"text", c.args[0], c.args[1], file("out.png")};
        args.insert(args.end(), c.args.begin() + 2, c.args.end());
        const RunResult r = run_gxtool(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(file_exists(file("out.png")));
    }
}

// The pixels of a PNG of width x height filled with one colour.
Bytes filled(uint32_t width, uint32_t height, Rgb c)
{
    Bytes out;
    for (uint32_t i = 0; i < width * height; ++i)
        out.insert(out.end(), {c.red, c.green, c.blue});
    return out;
}

TEST_F(Gxtool, TilesWritesEachTileAsAPngInOrder)
{
    const std::string sheet = file("sheet.png");
    write_png(sheet, sheet_picture(100, 64, 32, 32)); // the 4-pixel strip is dropped
    const std::string out = file("tiles"); // made by the command
    const RunResult r = run_gxtool({"tiles", sheet, "32", "32", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "tiles: 6\n");
    EXPECT_EQ(r.err, "");
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const PngContents tile = read_png(out + "/tile-" + std::to_string(i) + ".png");
        EXPECT_EQ(tile.width, 32u);
        EXPECT_EQ(tile.height, 32u);
        EXPECT_EQ(tile.colour_type, PNG_COLOR_TYPE_RGB);
        EXPECT_EQ(tile.rgb, filled(32, 32, tile_colour(i)));
    }
    EXPECT_FALSE(file_exists(out + "/tile-6.png"));

    // Into a folder that exists, and into one whose parents are missing.
    const RunResult again = run_gxtool({"tiles", sheet, "7", "64", out});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "tiles: 14\n");
    const RunResult nested = run_gxtool({"tiles", sheet, "50", "64", file("a/b/c")});
    EXPECT_EQ(nested.status, 0) << nested.err;
    EXPECT_EQ(nested.out, "tiles: 2\n");
    EXPECT_TRUE(file_exists(file("a/b/c/tile-1.png")));
}

TEST_F(Gxtool, TilesFailuresExitOne)
{
    const std::string sheet = file("sheet.png");
    write_png(sheet, sheet_picture(64, 32, 32, 32));
    const std::string blocked = file("blocked"); // tile-0.png in it is a folder
    std::filesystem::create_directories(blocked + "/tile-0.png");
    const std::string bmp = fixture("rgb.bmp", rgb_fixture());
    const std::string big = file("big.png"); // 257 x 256 one-pixel tiles
    write_png(big, sheet_picture(257, 256, 1, 1));
    const struct {
        const char *what;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"missing", {"tiles", file("missing.png"), "32", "32", file("a")},
         "error 6: cannot open " + file("missing.png") + ": No such file or directory\n"},
        {"not_png", {"tiles", bmp, "1", "1", file("b")},
         "error 8: " + bmp + ": unsupported compression or image format\n"},
        {"no_tile", {"tiles", sheet, "65", "1", file("c")},
         "error: " + sheet + ": no whole 65 x 1 tile in the 64 x 32 sheet\n"},
        {"too_many", {"tiles", big, "1", "1", file("d")},
         "error: " + big + ": 65792 tiles of 1 x 1, more than the 65536 gxtool cuts\n"},
        {"file_in_the_way", {"tiles", sheet, "32", "32", sheet},
         "error: cannot create " + sheet + ": Not a directory\n"},
        {"tile_in_the_way", {"tiles", sheet, "32", "32", blocked},
         "error: cannot write " + blocked + "/tile-0.png: Is a directory\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = run_gxtool(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_FALSE(file_exists(file("c")));
    EXPECT_FALSE(file_exists(file("d")));
}

// "-" reads standard input and writes standard output.
TEST_F(Gxtool, DashIsStandardInputAndOutput)
{
    const std::string bmp = fixture("rgb.bmp", rgb_fixture());
    RunOptions from_stdin;
    from_stdin.stdin_path = bmp;
    const RunResult info = run_gxtool({"info", "-"}, from_stdin);
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out.rfind("file: standard input\nwidth: 3\n", 0), 0u) << info.out;

    const RunResult topng = run_gxtool({"topng", "-", "-"}, from_stdin);
    EXPECT_EQ(topng.status, 0) << topng.err;
    const std::string png = file("stdout.png");
    write_file(png, Bytes(topng.out.begin(), topng.out.end()));
    EXPECT_EQ(read_png(png).rgb,
              (Bytes{10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // /dev/stdout is standard output too, here a regular file, written in place.
    const RunResult dev_stdout = run_gxtool({"topng", "-", "/dev/stdout"}, from_stdin);
    EXPECT_EQ(dev_stdout.status, 0) << dev_stdout.err;
    EXPECT_EQ(dev_stdout.out, topng.out);

    RunOptions empty; // standard input is /dev/null
    const RunResult nothing = run_gxtool({"topng", "-", file("out.png")}, empty);
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.err, "error 7: standard input: not a BMP file\n");
}

// Standard output closed by its reader, or the copy of standard input cut
// by the file size limit: reported, and the copy is removed.
TEST_F(Gxtool, WriteFailuresRemoveTheInputCopy)
{
    const std::string tmp = file("tmp");
    ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
    RunOptions closed;
    closed.stdin_path = fixture("rgb.bmp", rgb_fixture());
    closed.closed_stdout = true;
    closed.tmpdir = tmp;
    BmpParts large; // 3 KB, more than the limit below allows the copy
    large.width = 32, large.height = 32, large.bit_count = 24;
    large.data.assign(32 * 32 * 3, 0);
    RunOptions limited;
    limited.stdin_path = fixture("large.bmp", bmp_file(large));
    limited.file_size_limit = 1024;
    limited.tmpdir = tmp;
    const struct {
        const char *name;
        RunOptions options;
        std::string err;
    } cases[] = {
        {"closed pipe", closed, "error: cannot write -: Broken pipe\n"},
        {"size limit", limited, "error: cannot read standard input: File too large\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = run_gxtool({"topng", "-", "-"}, c.options);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(std::filesystem::is_empty(tmp));
    }
}

// A FIFO as the input is read once, its first bytes included, and named in
// messages by its own path.
TEST_F(Gxtool, FifoInputIsReadWhole)
{
    const std::string fifo = file("in.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const Bytes bmp = rgb_fixture();
    std::thread writer([&] { write_file(fifo, bmp); });
    const RunResult info = run_gxtool({"info", fifo});
    writer.join();
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out.rfind("file: " + fifo + "\nwidth: 3\n", 0), 0u) << info.out;
}

// A FIFO as the output is written in place and stays a FIFO, also when the
// command fails before writing.
TEST_F(Gxtool, FifoOutputIsWrittenInPlaceAndKept)
{
    const std::string fifo = file("out.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Bytes received;
    std::thread reader([&] { received = read_file(fifo); });
    const RunResult r = run_gxtool({"topng", fixture("rgb.bmp", rgb_fixture()), fifo});
    reader.join();
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_GE(received.size(), 8u);
    EXPECT_EQ(Bytes(received.begin() + 1, received.begin() + 4), (Bytes{'P', 'N', 'G'}));

    const RunResult failed = run_gxtool({"topng", file("missing.bmp"), fifo});
    EXPECT_EQ(failed.status, 1);
    struct stat st;
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A symbolic link as the output stays a link: the PNG replaces its target,
// or becomes its target when that does not exist yet.
TEST_F(Gxtool, SymbolicLinkOutputIsKept)
{
    const std::string bmp = fixture("rgb.bmp", rgb_fixture());
    write_file(file("old.png"), {'o', 'l', 'd'});
    ASSERT_EQ(mkdir(file("sub").c_str(), 0700), 0);
    const struct {
        const char *link, *points_to, *target;
    } cases[] = {
        {"to-old.png", "old.png", "old.png"},
        {"dangling.png", "new.png", "new.png"},
        {"sub/relative.png", "../sub-new.png", "sub-new.png"},
        {"twice.png", "sub/link.png", "twice-new.png"}, // a link to a dangling link
    };
    ASSERT_EQ(symlink("../twice-new.png", file("sub/link.png").c_str()), 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        ASSERT_EQ(symlink(c.points_to, file(c.link).c_str()), 0);
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        const RunResult r = run_gxtool({"topng", bmp, file(c.link)});
        EXPECT_EQ(r.status, 0) << r.err;
        struct stat st;
        ASSERT_EQ(lstat(file(c.link).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(read_png(file(c.target)).width, 3u);
    }
}

// A name of 255 bytes, the longest a file system takes, is written like any
// other: its temporary file beside it gets a shorter name.
TEST_F(Gxtool, LongestOutputNameIsWritten)
{
    const std::string out = file(std::string(251, 'n') + ".png");
    const RunResult r = run_gxtool({"topng", fixture("rgb.bmp", rgb_fixture()), out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_png(out).width, 3u);
}

// A regular file under /dev that names no open file (in /dev/shm) is an
// ordinary output: replaced whole, not overwritten in place over a longer
// old content.
TEST_F(Gxtool, RegularFileInDevShmIsReplacedWhole)
{
    std::string folder = "/dev/shm/gxtool-test-XXXXXX";
    if (mkdtemp(&folder[0]) == nullptr)
        GTEST_SKIP() << "no writable /dev/shm here";
    const std::string out = folder + "/old.png";
    write_file(out, Bytes(64 * 1024, 'x'));
    const RunResult r = run_gxtool({"topng", fixture("rgb.bmp", rgb_fixture()), out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_LT(read_file(out).size(), 1024u);
    EXPECT_EQ(read_png(out).width, 3u);
    std::filesystem::remove_all(folder);
}

// A write that fails part way (the file size limit) leaves an existing
// output as it was and no temporary file beside it.
TEST_F(Gxtool, FailedWriteKeepsTheExistingFile)
{
    const std::string bmp = file("wide.bmp");
    BmpParts big;
    big.width = 400, big.height = 400, big.bit_count = 24;
    std::mt19937 random(7); // noise, which compresses poorly
    for (uint32_t i = 0; i < 400 * 1200; ++i)
        big.data.push_back(static_cast<uint8_t>(random()));
    write_file(bmp, bmp_file(big));
    const std::string out = file("kept.png");
    write_file(out, {'o', 'l', 'd'});
    RunOptions limited;
    limited.file_size_limit = 64 * 1024; // the BMP is larger; the PNG would be too
    const RunResult r = run_gxtool({"topng", bmp, out}, limited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error: cannot write " + out + ": File too large\n");
    EXPECT_EQ(read_file(out), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_path()),
                            std::filesystem::directory_iterator()),
              2); // wide.bmp and kept.png

    // The same output written without the limit.
    const RunResult ok = run_gxtool({"topng", bmp, out});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(read_png(out).width, 400u);
}

// A device that fails every write (a private node of /dev/full's numbers)
// is written in place and never removed.
TEST_F(Gxtool, FailingDeviceOutputIsReportedAndKept)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    const std::string full = file("full");
    if (mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0)
        GTEST_SKIP() << "mknod is not permitted here: " << std::strerror(errno);
    const int probe = open(full.c_str(), O_WRONLY);
    if (probe < 0)
        GTEST_SKIP() << "the device cannot be opened here: " << std::strerror(errno);
    close(probe);
    const RunResult r = run_gxtool({"topng", fixture("rgb.bmp", rgb_fixture()), full});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error: cannot write " + full + ": No space left on device\n");
    struct stat st;
    ASSERT_EQ(lstat(full.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

const char kUsageStart[] = "usage:\n"
                           "  gxtool info FILE...\n"
                           "  gxtool topng FILE OUT.png\n"
                           "  gxtool text FONT TEXT OUT.png [WIDTH HEIGHT]\n"
                           "  gxtool tiles SHEET W H OUTDIR\n";

TEST(GxtoolUsage, WrongCommandLinesPrintUsageAndExitTwo)
{
    const std::vector<std::vector<std::string>> lines = {
        {}, {"info"}, {"topng", "a"}, {"topng", "a", "b", "c"},
        {"nonsense", "a"}, {"INFO", "a"}, {"help", "nonsense"}, {"help", "info", "x"},
        {"--version", "x"}, {"--help", "info"},
        {"text", "f.bdf", "A"}, {"text", "f.bdf", "A", "o.png", "5"},
        {"text", "f.bdf", "A", "o.png", "5", "0"}, {"text", "f.bdf", "A", "o.png", "x", "5"},
        {"text", "f.bdf", "A", "o.png", "5", "5px"}, {"text", "f.bdf", "A", "o.png", "-5", "5"},
        {"text", "f.bdf", "A", "o.png", "5", "5", "5"}, {"tiles", "s.png", "32", "32"},
        {"tiles", "s.png", "0", "32", "out"}, {"tiles", "s.png", "32", "-1", "out"},
        {"tiles", "s.png", "+3", "32", "out"}, {"tiles", "s.png", " 3", "32", "out"},
        {"tiles", "s.png", "32px", "32", "out"}, {"tiles", "s.png", "", "32", "out"},
        {"tiles", "s.png", "99999999999", "32", "out"}, {"tiles", "s.png", "32", "32", "o", "p"},
    };
    for (const auto &args : lines) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const RunResult r = run_gxtool(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind(kUsageStart, 0), 0u) << r.err;
    }
}

TEST(GxtoolUsage, HelpAndVersionGoToStandardOutput)
{
    for (const char *help : {"--help", "-h", "help"}) {
        SCOPED_TRACE(help);
        const RunResult r = run_gxtool({help});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.rfind(kUsageStart, 0), 0u) << r.out;
        EXPECT_NE(r.out.find("\"error N: TEXT\""), std::string::npos);
        EXPECT_EQ(r.err, "");
    }
    const RunResult version = run_gxtool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("gxtool ", 0), 0u);

    // Each command's help, both ways, says what it accepts.
    const struct {
        const char *command;
        const char *mentions;
    } commands[] = {{"info", "usage: gxtool info FILE..."}, {"topng", "BMP or JPEG"},
                    {"text", "BDF or PCF"}, {"tiles", "PNG sprite sheet"}};
    for (const auto &c : commands) {
        SCOPED_TRACE(c.command);
        const RunResult help = run_gxtool({"help", c.command});
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find(c.mentions), std::string::npos) << help.out;
        EXPECT_EQ(help.err, "");
        const RunResult option = run_gxtool({c.command, "--help"});
        EXPECT_EQ(option.status, 0);
        EXPECT_EQ(option.out, help.out);
    }
}

} // namespace
