// gxtool tiles: a PNG sprite sheet cut into tiles, each written as a PNG.
#include "tests/gx/tile_sheets.h"
#include "tests/tools/gxtool/gxtool_run.h"
#include "tools/image_writers/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

using namespace gxtest;
using namespace image_writers;

namespace {

// The 100 x 64 sheet holds 3 whole 32-pixel columns (96 pixels) and 2 rows, so 6 tiles, numbered
// from tile-0. sheet_picture fills tile i with tile_colour(i), so a tile written out of order or
// from the wrong place fails the colour check.
TEST_F(Gxtool, TilesWritesEachTileAsAPngInOrder)
{
    const std::string sheet = file("sheet.png");
    write_png(sheet, sheet_picture(100, 64, 32, 32)); // the 4-pixel strip is dropped
    const std::string out = file("tiles");            // made by the command
    // The out folder does not exist before this run; the command makes it.
    const ProgramRun r = run_gxtool({"tiles", sheet, "32", "32", out});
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
    // The 4-pixel strip at the right makes no seventh tile.
    EXPECT_FALSE(file_exists(out + "/tile-6.png"));

    // Into a folder that exists, and into one whose parents are missing.
    const ProgramRun again = run_gxtool({"tiles", sheet, "7", "64", out});
    EXPECT_EQ(again.status, 0) << again.err;
    // Tiles 7 pixels wide: 100 / 7 gives 14 whole columns (98 pixels) and 64 / 64 gives 1 row, so
    // 14 tiles, written over the folder left by the first run.
    EXPECT_EQ(again.out, "tiles: 14\n");
    const ProgramRun nested = run_gxtool({"tiles", sheet, "50", "64", file("a/b/c")});
    EXPECT_EQ(nested.status, 0) << nested.err;
    // Tiles 50 x 64 give 2 columns and 1 row; a/b/c is made along with its missing parents.
    EXPECT_EQ(nested.out, "tiles: 2\n");
    EXPECT_TRUE(file_exists(file("a/b/c/tile-1.png")));
}

// Every case exits with status 1, prints nothing on standard output and gives exactly the one
// expected line on standard error.
TEST_F(Gxtool, TilesFailuresExitOne)
{
    const std::string sheet = file("sheet.png");
    write_png(sheet, sheet_picture(64, 32, 32, 32));
    const std::string blocked = file("blocked"); // tile-0.png in it is a folder
    // A folder named like the first tile makes the first write fail while the output folder itself
    // exists.
    std::filesystem::create_directories(blocked + "/tile-0.png");
    const std::string bmp = fixture("rgb.bmp", rgb_fixture());
    // Just the two markers a JPEG starts and ends with: enough to be named as JPEG by its first
    // bytes.
    const std::string jpeg = fixture("photo.jpg", {0xFF, 0xD8, 0xFF, 0xD9});
    const std::string other = fixture("text.png", {'t', 'e', 'x', 't'});
    Bytes cut_sheet = read_file(sheet); // the signature and part of the header
    // 20 bytes: the 8-byte signature and the first 12 bytes of the IHDR chunk, so libpng fails
    // before reading any picture data.
    cut_sheet.resize(20);
    const std::string cut = fixture("cut.png", cut_sheet);
    Bytes short_sheet = read_file(sheet); // ends inside its image data
    short_sheet.resize(short_sheet.size() - 20);
    const std::string cut_data = fixture("cut_data.png", short_sheet);
    const std::string big = file("big.png"); // 257 x 256 one-pixel tiles
    // 257 x 256 one-pixel tiles is 65792, 256 more than the 65536 limit, so the count is refused
    // before any tile is cut.
    write_png(big, sheet_picture(257, 256, 1, 1));
    const struct {
        const char *what;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"missing",
         {"tiles", file("missing.png"), "32", "32", file("a")},
         "error 6: cannot open " + file("missing.png") + ": No such file or directory\n"},
        {"bmp",
         {"tiles", bmp, "1", "1", file("b")},
         "error: " + bmp + " is a BMP file: tiles cuts PNG sheets\n"},
        {"jpeg",
         {"tiles", jpeg, "1", "1", file("b")},
         "error: " + jpeg + " is a JPEG file: tiles cuts PNG sheets\n"},
        {"other",
         {"tiles", other, "1", "1", file("b")},
         "error: " + other + " is no PNG file: tiles cuts PNG sheets\n"},
        {"cut_png",
         {"tiles", cut, "1", "1", file("b")},
         "error 8: " + cut + ": unsupported compression or image format: the file ends after " +
             std::to_string(read_file(cut).size()) +
             " bytes, before its end chunk (libpng: \"Read Error\")\n"},
        {"cut_data",
         {"tiles", cut_data, "1", "1", file("b")},
         "error 8: " + cut_data +
             ": unsupported compression or image format: the file ends after " +
             std::to_string(short_sheet.size()) +
             " bytes, before its end chunk (libpng: \"Read Error\")\n"},
        {"no_tile",
         {"tiles", sheet, "65", "1", file("c")},
         "error: " + sheet + ": no whole 65 x 1 tile in the 64 x 32 sheet\n"},
        {"too_many",
         {"tiles", big, "1", "1", file("d")},
         "error: " + big + ": 65792 tiles of 1 x 1, more than the 65536 gxtool cuts\n"},
        {"file_in_the_way",
         {"tiles", sheet, "32", "32", sheet},
         "error: cannot create " + sheet + ": Not a directory\n"},
        {"tile_in_the_way",
         {"tiles", sheet, "32", "32", blocked},
         "error: cannot write " + blocked + "/tile-0.png: Is a directory\n"},
    };
    // A case's output folder is named last in its args; several cases share b, which none of them
    // may create.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun r = run_gxtool(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    // The cases that fail on the input or the tile count stop before the output folder is made.
    EXPECT_FALSE(file_exists(file("b")));
    EXPECT_FALSE(file_exists(file("c")));
    EXPECT_FALSE(file_exists(file("d")));
}

// A sheet libpng warns about (a text chunk whose checksum is wrong) is still
// cut, with one warning line naming it, and the status is 1.
TEST_F(Gxtool, TilesWarnsAboutADamagedSheet)
{
    // The bytes of a whole, undamaged 64 x 32 sheet of two 32 x 32 tiles.
    Bytes damaged = [&] {
        const std::string whole = file("whole.png");
        write_png(whole, sheet_picture(64, 32, 32, 32));
        return read_file(whole);
    }();
    Bytes text = png_chunk("tEXt", {'a', 0, 'b'});
    // Flipping the low bit of the last byte, the chunk's CRC, leaves the chunk readable but its
    // checksum wrong.
    text.back() ^= 1;
    // The 8-byte signature is followed by IHDR: 4 bytes of length, 4 of type, 13 of data and 4 of
    // CRC, 25 in all, so the text chunk goes right after it.
    damaged.insert(damaged.begin() + 8 + 25, text.begin(), text.end()); // after IHDR
    const std::string sheet = fixture("sheet.png", damaged);
    const std::string out = file("tiles");
    const ProgramRun r = run_gxtool({"tiles", sheet, "32", "32", out});
    // The warning alone gives status 1; both tiles are still cut and counted.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "tiles: 2\n");
    EXPECT_EQ(r.err, "warning: " + sheet +
                         ": libpng warns \"tEXt: CRC error\": the picture is "
                         "what libpng makes of the damaged data\n");
    EXPECT_EQ(read_png(out + "/tile-1.png").rgb, filled(32, 32, tile_colour(1)));
}

// A tile whose write fails (the file size limit) is reported, and neither
// it nor its temporary file is left in the folder; the tiles are flushed
// to the disk once, after the last one.
TEST_F(Gxtool, TilesFailedWriteLeavesNoPartialTile)
{
    PngPicture noise; // compresses poorly: each 64 x 64 tile needs about 12 KB
    noise.width = 128, noise.height = 64;
    // A fixed seed makes the same noise, and so the same tile sizes, on every run.
    std::mt19937 random(5);
    noise.samples = [&random](uint32_t, uint32_t) {
        return PngSamples{static_cast<uint16_t>(random() & 0xFF),
                          static_cast<uint16_t>(random() & 0xFF),
                          static_cast<uint16_t>(random() & 0xFF)};
    };
    const std::string sheet = file("noise.png");
    write_png(sheet, noise);
    const std::string out = file("tiles");
    RunOptions limited;
    // 4096 bytes is well under the roughly 12 KB each tile needs, so writing tile-0 fails.
    limited.file_size_limit = 4096;
    const ProgramRun r = run_gxtool({"tiles", sheet, "64", "64", out}, limited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // Only tile-0 is named, and nothing is printed on standard output: the count line is not
    // printed after a failed write.
    EXPECT_EQ(r.err, "error: cannot write " + out + "/tile-0.png: File too large\n");
    // The folder was made, yet nothing of the failed tile is left in it.
    EXPECT_TRUE(std::filesystem::is_empty(out));

    // With no limit, the same folder takes both tiles.
    const ProgramRun ok = run_gxtool({"tiles", sheet, "64", "64", out});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out, "tiles: 2\n");
    EXPECT_EQ(read_png(out + "/tile-1.png").width, 64u);
}

} // namespace
