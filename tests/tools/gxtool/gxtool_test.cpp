// gxtool as scripts use it: its output, its PNG files (read back with
// libpng) and its exit statuses.
#include "gx/gx_dc.h"
#include "tools/image_writers/bmp_writer.h"
#include "tests/gx/test_files.h"
#include "tests/gx/photofile/jpeg_tools.h"
#include "tests/gx/font_files.h"
#include "tests/gx/tile_sheets.h"

#include "child_process.h"

#include <gtest/gtest.h>
#include <png.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace gxtest;
using namespace image_writers;

namespace {

struct run_result {
    int status = -1; // exit status, -1 when it did not exit normally
    std::string out, err;
};

// Runs gxtool with args, its standard output and error going to files.
run_result run_gxtool(const std::vector<std::string> &args)
{
    temp_dir dir;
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
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
            _exit(127);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    run_result r;
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return r;
    if (WIFEXITED(status))
        r.status = WEXITSTATUS(status);
    const bytes out = read_file(out_path), err = read_file(err_path);
    r.out.assign(out.begin(), out.end());
    r.err.assign(err.begin(), err.end());
    return r;
}

struct png_contents {
    uint32_t width = 0, height = 0;
    int bit_depth = 0, colour_type = -1;
    bytes rgb; // the top row first
};

// Reads an 8-bit RGB PNG back: the header bytes of the file as written, and
// the pixels through libpng's simplified reader.
png_contents read_png(const std::string &path)
{
    png_contents c;
    const bytes file = read_file(path);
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
bytes rle_fixture()
{
    bmp_parts s;
    s.width = 3, s.height = 2, s.bit_count = 8, s.compression = GX_BI_RLE8;
    s.palette = palette_of({{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}});
    s.data = {3, 1, 0, 0, 0, 3, 2, 3, 0, 0, 0, 1}; // bottom row red; top green, blue, black
    return bmp_file(s);
}

// A 3 x 2 24-bit image.
bytes rgb_fixture()
{
    bmp_parts s;
    s.width = 3, s.height = 2, s.bit_count = 24;
    s.data = {3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0, 30, 20, 10, 60, 50, 40, 90, 80, 70, 0, 0, 0};
    return bmp_file(s);
}

class Gxtool : public ::testing::Test {
protected:
    std::string fixture(const std::string &name, const bytes &contents)
    {
        return dir_.put(name, contents);
    }
    std::string file(const std::string &name) const { return dir_.file(name); }
    // The text tests' tiny BDF font (tests/gx/font_files.h).
    std::string tiny_font()
    {
        const std::string text = bdf_font(tiny_glyphs());
        return fixture("tiny.bdf", bytes(text.begin(), text.end()));
    }

private:
    temp_dir dir_;
};

TEST_F(Gxtool, InfoPrintsTheImageFacts)
{
    const run_result r = run_gxtool({"info", fixture("rle.bmp", rle_fixture())});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "width: 3\n"
                     "height: 2\n"
                     "bits_per_pixel: 8\n"
                     "kind: 2\n"
                     "compression: 1\n"
                     "palette_size: 4\n");
    EXPECT_EQ(r.err, "");

    const run_result rgb = run_gxtool({"info", fixture("rgb.bmp", rgb_fixture())});
    EXPECT_EQ(rgb.status, 0);
    EXPECT_EQ(rgb.out, "width: 3\nheight: 2\nbits_per_pixel: 24\nkind: 2\ncompression: 0\n"
                       "palette_size: 0\n");
}

TEST_F(Gxtool, TopngWritesEightBitRgbTopRowFirst)
{
    const struct {
        const char *name;
        bytes bmp;
        bytes rgb;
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
        const run_result r = run_gxtool({"topng", bmp, png});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        const png_contents contents = read_png(png);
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
    temp_dir dir;
    const std::string gray = cjpeg(dir, "gray", pattern_image(37, 23, 1));
    const std::string colour = cjpeg(dir, "colour", pattern_image(37, 23, 3));
    const std::string facts = "width: 37\nheight: 23\nbits_per_pixel: 8\nkind: 4\ncompression: 0\n";

    const run_result g = run_gxtool({"info", gray});
    EXPECT_EQ(g.status, 0);
    EXPECT_EQ(g.out, facts + "palette_size: 256\n");
    EXPECT_EQ(g.err, "");

    const run_result c = run_gxtool({"info", colour});
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.out, facts + "palette_size: " +
                         std::to_string(quantiser_colour_map(colour).size()) + "\n");
}

// The PNG holds what libjpeg's own decoder makes of the file, quantised to
// 128 colours for a colour file, gray levels for a gray one.
TEST_F(Gxtool, TopngOfJpegMatchesDjpeg)
{
    temp_dir dir;
    const struct {
        const char *name;
        int channels;
        std::vector<std::string> reference;
    } cases[] = {{"colour", 3, {"-colors", "128"}}, {"gray", 1, {"-grayscale"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string jpeg = cjpeg(dir, c.name, pattern_image(37, 23, c.channels));
        const std::string png = file(std::string(c.name) + ".png");
        const run_result r = run_gxtool({"topng", jpeg, png});
        EXPECT_EQ(r.status, 0) << r.err;
        const djpeg_result reference = djpeg(jpeg, c.reference);
        ASSERT_EQ(reference.status, 0);
        bytes expected;
        for (int y = 0; y < reference.image.height; ++y)
            for (int x = 0; x < reference.image.width; ++x) {
                const rgb p = reference.image.colour_at(x, y);
                expected.insert(expected.end(), {p.red, p.green, p.blue});
            }
        const png_contents contents = read_png(png);
        EXPECT_EQ(contents.width, 37u);
        EXPECT_EQ(contents.height, 23u);
        EXPECT_TRUE(contents.rgb == expected) << "the PNG differs from djpeg's picture";
    }
}

TEST_F(Gxtool, LibraryFailuresPrintTheirCodeAndExitOne)
{
    bytes not_bmp = rgb_fixture();
    not_bmp[1] = 'A';
    bytes compression2 = rgb_fixture();
    compression2[30] = 2;
    const struct {
        const char *what;
        std::string input;
        std::string err;
    } cases[] = {
        {"not_bmp", fixture("ba.bmp", not_bmp), "error 7: not a BMP file\n"},
        {"missing", file("missing.bmp"), "error 6: cannot open the file for reading and writing\n"},
        {"compression", fixture("c2.bmp", compression2),
         "error 8: unsupported compression or image format\n"},
        // A JPEG stream with no image: start and end of image only.
        {"jpeg", fixture("photo.jpg", {0xFF, 0xD8, 0xFF, 0xD9}),
         "error 14: JPEG decoding failed\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const run_result info = run_gxtool({"info", c.input});
        EXPECT_EQ(info.status, 1);
        EXPECT_EQ(info.out, "");
        EXPECT_EQ(info.err, c.err);

        const std::string png = file(std::string(c.what) + ".png");
        const run_result topng = run_gxtool({"topng", c.input, png});
        EXPECT_EQ(topng.status, 1);
        EXPECT_EQ(topng.err, c.err);
        EXPECT_FALSE(file_exists(png));
    }
}

TEST_F(Gxtool, UnwritableOutputExitsOne)
{
    const std::string out = file("no-such-folder/out.png");
    const run_result r = run_gxtool({"topng", fixture("rgb.bmp", rgb_fixture()), out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error: cannot write " + out + "\n");
}

// The picture of an image that gxtool text wrote: '#' for black, '.' for
// white as a 16-bit context keeps it (5 bits a channel), '?' for anything else.
std::string text_picture(const png_contents &png)
{
    std::string picture;
    for (uint32_t y = 0; y < png.height; ++y) {
        for (uint32_t x = 0; x < png.width; ++x) {
            const uint8_t *p = png.rgb.data() + 3 * (y * png.width + x);
            const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
            const bool white = p[0] == 248 && p[1] == 248 && p[2] == 248;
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
    const run_result r = run_gxtool({"text", font, "AgC", file("fit.png")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    const png_contents fit = read_png(file("fit.png"));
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
    const struct {
        const char *what;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"missing font", {file("missing.bdf"), "A"}, "error 11: cannot open the font file\n"},
        {"no glyph", {font, "ZZ"}, "error: no glyph for the text in " + font + "\n"},
        {"too large", {font, "A", "40000", "10"}, "error 13: image too large or out of memory\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {"text", c.args[0], c.args[1], file("out.png")};
        args.insert(args.end(), c.args.begin() + 2, c.args.end());
        const run_result r = run_gxtool(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(file_exists(file("out.png")));
    }
}

// The pixels of a PNG of width x height filled with one colour.
bytes filled(uint32_t width, uint32_t height, rgb c)
{
    bytes out;
    for (uint32_t i = 0; i < width * height; ++i)
        out.insert(out.end(), {c.red, c.green, c.blue});
    return out;
}

TEST_F(Gxtool, TilesWritesEachTileAsAPngInOrder)
{
    const std::string sheet = file("sheet.png");
    write_png(sheet, sheet_picture(100, 64, 32, 32)); // the 4-pixel strip is dropped
    const std::string out = file("tiles"); // made by the command
    const run_result r = run_gxtool({"tiles", sheet, "32", "32", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "tiles: 6\n");
    EXPECT_EQ(r.err, "");
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const png_contents tile = read_png(out + "/tile-" + std::to_string(i) + ".png");
        EXPECT_EQ(tile.width, 32u);
        EXPECT_EQ(tile.height, 32u);
        EXPECT_EQ(tile.colour_type, PNG_COLOR_TYPE_RGB);
        EXPECT_EQ(tile.rgb, filled(32, 32, tile_colour(i)));
    }
    EXPECT_FALSE(file_exists(out + "/tile-6.png"));

    // Into a folder that exists; a sheet smaller than a tile gives none.
    const run_result again = run_gxtool({"tiles", sheet, "7", "64", out});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "tiles: 14\n");
    const run_result none = run_gxtool({"tiles", sheet, "101", "1", file("none")});
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "tiles: 0\n");
}

TEST_F(Gxtool, TilesFailuresExitOne)
{
    const std::string sheet = file("sheet.png");
    write_png(sheet, sheet_picture(64, 32, 32, 32));
    const std::string blocked = file("blocked"); // tile-0.png in it is a folder
    std::filesystem::create_directories(blocked + "/tile-0.png");
    const struct {
        const char *what;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"missing", {"tiles", file("missing.png"), "32", "32", file("a")},
         "error 6: cannot open the file for reading and writing\n"},
        {"not_png", {"tiles", fixture("rgb.bmp", rgb_fixture()), "1", "1", file("b")},
         "error 8: unsupported compression or image format\n"},
        {"no_parent", {"tiles", sheet, "32", "32", file("x/y")},
         "error: cannot create " + file("x/y") + "\n"},
        {"file_in_the_way", {"tiles", sheet, "32", "32", sheet},
         "error: cannot create " + sheet + "\n"},
        {"tile_in_the_way", {"tiles", sheet, "32", "32", blocked},
         "error: cannot write " + blocked + "/tile-0.png\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const run_result r = run_gxtool(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(GxtoolUsage, WrongCommandLinesPrintUsageAndExitTwo)
{
    const std::vector<std::vector<std::string>> lines = {
        {}, {"info"}, {"info", "a", "b"}, {"topng", "a"}, {"topng", "a", "b", "c"},
        {"nonsense", "a"}, {"INFO", "a"}, {"--help"},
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
        const run_result r = run_gxtool(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "usage:\n"
                         "  gxtool info FILE\n"
                         "  gxtool topng FILE OUT.png\n"
                         "  gxtool text FONT TEXT OUT.png [WIDTH HEIGHT]\n"
                         "  gxtool tiles SHEET W H OUTDIR\n");
    }
}

} // namespace
