// Image lists cut from PNG sprite sheets written by the tests: whole tiles
// in row-major order with the sheet's pixels, edge strips dropped, and
// clean refusals.
#include "gx/core/gx_core.h"
#include "gx/tilesheet/tile_grid.h"
#include "gx/tilesheet/tilesheet.h"
#include "tests/gx/pixel_checks.h"
#include "tests/gx/test_files.h"
#include "tests/gx/tile_sheets.h"

#include <gtest/gtest.h>
#include <png.h>

#include <climits>
#include <functional>
#include <string>

using namespace gxtest;
using namespace image_writers;

namespace {

// Fixture that writes each sheet as a PNG file in its own TempDir and hands back the path for
// gx_imagelist_create.
class Tilesheet : public ::testing::Test {
protected:
    // The path is returned so a call can go straight into gx_imagelist_create(sheet(...).c_str(),
    // ...): the temporary string lives to the end of that full expression, so c_str() stays valid
    // for the call.
    std::string sheet(const std::string &name, const PngPicture &picture) const
    {
        const std::string path = dir_.file(name);
        write_png(path, picture);
        return path;
    }
    // Gives a path and writes nothing. It is used for files that must not exist, or that a test
    // writes itself with write_file.
    std::string path(const std::string &name) const { return dir_.file(name); }

private:
    TempDir dir_;
};

// Every tile of the list is a tile_width x tile_height context whose every
// pixel has the colour expected for its index.
void expect_tiles(gx_imagelist *list, int count, int tile_width, int tile_height,
                  const std::function<Rgb(int)> &colour_of)
{
    // ASSERT_* in a void helper returns only from the helper, not from the test. The caller
    // carries on and still closes the list.
    ASSERT_NE(list, nullptr);
    // A wrong count stops here, before the loop, so no index past the list's end is ever fetched.
    ASSERT_EQ(list->count, count);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(::testing::Message() << "tile " << i);
        gx_dc *tile = gx_imagelist_get(list, i);
        ASSERT_NE(tile, nullptr);
        // The accessor and the images array must agree, entry for entry, on which context is tile
        // i.
        EXPECT_EQ(tile, list->images[i]);
        ASSERT_EQ(tile->width, tile_width);
        ASSERT_EQ(tile->height, tile_height);
        // Tiles come out at 24 bits per pixel whatever the sheet's PNG colour type; the
        // colour-type test depends on this.
        EXPECT_EQ(tile->bpp, 24);
        // Every pixel is compared, and the first mismatch ends the tile with its coordinates in
        // the message.
        for (int y = 0; y < tile_height; ++y)
            for (int x = 0; x < tile_width; ++x)
                ASSERT_EQ(pixel_at(tile, x, y), colour_of(i)) << "at " << x << "," << y;
    }
}

TEST_F(Tilesheet, SixTilesOfThreeByTwoInRowMajorOrder)
{
    // 96 x 64 cut into 32 x 32 gives 96/32 = 3 columns and 64/32 = 2 rows, so 6 tiles.
    gx_imagelist *list =
        gx_imagelist_create(sheet("sheet.png", sheet_picture(96, 64, 32, 32)).c_str(), 32, 32);
    expect_tiles(list, 6, 32, 32, tile_colour);
    // The sheet's layout, spelled out: 2 is the top-right tile, 3 the left
    // tile of the second row.
    EXPECT_EQ(tile_index_at(64, 0, 96, 64, 32, 32), 2);
    // The index is row * columns + column: (64,0) is 0*3+2 = 2, and (0,32) is 1*3+0 = 3.
    EXPECT_EQ(tile_index_at(0, 32, 96, 64, 32, 32), 3);
    // Every pair of distinct indices must give distinct contexts, so no tile is shared between two
    // entries.
    for (int i = 0; i < 6; ++i)
        for (int j = i + 1; j < 6; ++j)
            EXPECT_NE(gx_imagelist_get(list, i), gx_imagelist_get(list, j));
    gx_imagelist_close(list);
}

TEST_F(Tilesheet, OnlyWholeTilesAreCut)
{
    // count is floor(sheet_width/tile_width) * floor(sheet_height/tile_height). For example, 100 x
    // 95 in 32 x 32 gives 3 * 2 = 6, dropping a 4-pixel and a 31-pixel remainder. 9 x 64 in 2 x 64
    // gives 4, and a tile of 1000000 x 1 on a 1 x 1 sheet gives 0.
    const struct {
        int sheet_width, sheet_height, tile_width, tile_height, count;
    } cases[] = {
        {100, 64, 32, 32, 6}, // a 4-pixel strip on the right
        {96, 70, 32, 32, 6},  // a 6-pixel strip at the bottom
        {100, 95, 32, 32, 6}, // both
        {96, 64, 48, 16, 8},  // tiles wider than high
        {96, 64, 96, 64, 1},  // the sheet is one tile
        {7, 5, 1, 1, 35},     // single pixels
        {9, 64, 2, 64, 4},    // columns
        {31, 64, 32, 32, 0},  // narrower than a tile
        {96, 31, 32, 32, 0},  // lower than a tile
        {10, 10, 32, 32, 0},  // smaller both ways
        {1, 1, 1000000, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sheet_width << "x" << c.sheet_height << " in "
                                          << c.tile_width << "x" << c.tile_height);
        // Every case writes "sheet.png" afresh before it is opened.
        const std::string file = sheet(
            "sheet.png", sheet_picture(c.sheet_width, c.sheet_height, c.tile_width, c.tile_height));
        gx_imagelist *list = gx_imagelist_create(file.c_str(), c.tile_width, c.tile_height);
        expect_tiles(list, c.count, c.tile_width, c.tile_height, tile_colour);
        // expect_tiles already fails on a null list but returns only from itself, so this guard
        // keeps the block from dereferencing null. An empty list must have no images array and
        // must refuse index 0.
        if (list != nullptr && c.count == 0) {
            EXPECT_EQ(list->images, nullptr);
            EXPECT_EQ(gx_imagelist_get(list, 0), nullptr);
        }
        // The list is closed on every iteration, even after a failed check; closing null is
        // accepted, as TilesheetClose shows.
        gx_imagelist_close(list);
    }
}

TEST_F(Tilesheet, SheetsOfEveryColourTypeGiveTheirTileColours)
{
    // The grays run 20, 50, ..., 170 for tiles 0 to 5: distinct, and all below 256.
    const auto gray_of = [](int i) { return uint8_t(20 + 30 * i); };
    const auto gray = [](uint8_t g) { return Rgb{g, g, g}; };
    // Palette entry i is tile i's colour, so a palette sample equal to the tile index should
    // decode to tile_colour(i).
    std::vector<Rgb> palette;
    for (int i = 0; i < 6; ++i)
        palette.push_back(tile_colour(i));
    const struct {
        const char *name;
        int colour_type, bit_depth;
        // The channel values of one pixel of tile i, in the case's colour type and bit depth.
        std::function<PngSamples(int)> samples; // of tile i
        std::function<Rgb(int)> expected;
    } cases[] = {
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, [](int i) { return PngSamples{uint16_t(i)}; },
         tile_colour},
        {"palette4", PNG_COLOR_TYPE_PALETTE, 4, [](int i) { return PngSamples{uint16_t(i)}; },
         tile_colour},
        {"gray", PNG_COLOR_TYPE_GRAY, 8, [=](int i) { return PngSamples{gray_of(i)}; },
         [=](int i) { return gray(gray_of(i)); }},
        {"gray2", PNG_COLOR_TYPE_GRAY, 2, [](int i) { return PngSamples{uint16_t(i % 4)}; },
         [=](int i) { return gray(uint8_t(i % 4 * 85)); }},
        {"gray_alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8,
         [=](int i) {
             // Alpha 255 is fully opaque, so the expected colour is the plain gray.
             return PngSamples{gray_of(i), 255};
         },
         [=](int i) { return gray(gray_of(i)); }},
        {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8,
         [](int i) {
             const Rgb c = tile_colour(i);
             // Opaque alpha again, so the expected colour is tile_colour(i) unchanged.
             return PngSamples{c.red, c.green, c.blue, 255};
         },
         tile_colour},
        {"rgb16", PNG_COLOR_TYPE_RGB, 16,
         [](int i) {
             const Rgb c = tile_colour(i);
             // Scaling by 257 maps 0..255 onto 0..65535 (255*257 = 65535), so reducing the sample
             // to 8 bits gives back the 8-bit colour.
             return PngSamples{uint16_t(c.red * 257), uint16_t(c.green * 257),
                               uint16_t(c.blue * 257)};
         },
         tile_colour},
        {"gray_alpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16,
         [=](int i) {
             // 16-bit gray scaled the same way, with opaque alpha at 65535.
             return PngSamples{uint16_t(gray_of(i) * 257), 65535};
         },
         [=](int i) { return gray(gray_of(i)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PngPicture p;
        p.width = 48;
        p.height = 34; // two rows of 16 x 16 tiles and a 2-pixel strip
        p.colour_type = c.colour_type;
        p.bit_depth = c.bit_depth;
        // Only palette sheets carry a palette; every other colour type holds its colour in the
        // samples.
        if (c.colour_type == PNG_COLOR_TYPE_PALETTE)
            p.palette = palette;
        const auto samples = c.samples;
        p.samples = [=](uint32_t x, uint32_t y) {
            // A negative index, for pixels that no whole tile covers, is replaced by tile 0's
            // samples.
            const int i = tile_index_at(x, y, 48, 34, 16, 16);
            return samples(i < 0 ? 0 : i);
        };
        // Each colour type gets its own file, named after the case.
        gx_imagelist *list =
            gx_imagelist_create(sheet(std::string(c.name) + ".png", p).c_str(), 16, 16);
        // 48/16 = 3 columns and 34/16 = 2 rows make 6 tiles, with the 2-pixel strip dropped.
        expect_tiles(list, 6, 16, 16, c.expected);
        gx_imagelist_close(list);
    }
}

TEST_F(Tilesheet, GetOutsideTheListGivesNull)
{
    gx_imagelist *list =
        gx_imagelist_create(sheet("sheet.png", sheet_picture(96, 64, 32, 32)).c_str(), 32, 32);
    ASSERT_NE(list, nullptr);
    // Index 5 is the last of the 6 tiles.
    EXPECT_NE(gx_imagelist_get(list, 5), nullptr);
    // Indices from the count upward and all negative ones, the int extremes included, give null.
    for (int index : {6, -1, 7, INT_MAX, INT_MIN})
        EXPECT_EQ(gx_imagelist_get(list, index), nullptr) << index;
    // A null list gives null rather than being dereferenced.
    EXPECT_EQ(gx_imagelist_get(nullptr, 0), nullptr);
    gx_imagelist_close(list);
}

TEST_F(Tilesheet, TileSizesBelowOneGiveNullWithoutOpeningTheSheet)
{
    const std::string good = sheet("sheet.png", sheet_picture(96, 64, 32, 32));
    // Each pair has at least one size zero or negative, up to both at INT_MIN.
    const int sizes[][2] = {{0, 32}, {32, 0}, {0, 0}, {-1, 32}, {32, -5}, {INT_MIN, INT_MIN}};
    for (const auto &s : sizes) {
        SCOPED_TRACE(::testing::Message() << s[0] << " x " << s[1]);
        // The sizes are tried on both an existing sheet and a missing one, showing the size check
        // comes before any file access.
        for (const std::string &file : {good, path("missing.png")}) {
            // Equal descriptor counts before and after the call show that no file was left open.
            const int descriptors = open_descriptor_count();
            gx_error_code = 99; // untouched: not even a missing file is noticed
            EXPECT_EQ(gx_imagelist_create(file.c_str(), s[0], s[1]), nullptr);
            EXPECT_EQ(gx_error_code, 99);
            EXPECT_EQ(open_descriptor_count(), descriptors);
        }
    }
}

TEST_F(Tilesheet, SheetsThatCannotBeOpenedGiveNullWithTheCoreCode)
{
    const std::string good = sheet("good.png", sheet_picture(64, 32, 32, 32));
    const Bytes contents = read_file(good);
    Bytes corrupt = contents;
    // Flipping every bit of the middle byte damages the file past its start.
    corrupt[contents.size() / 2] ^= 0xFF;
    write_file(path("corrupt.png"), corrupt);
    // Keeps only the first 60 bytes of a valid sheet.
    write_file(path("truncated.png"), Bytes(contents.begin(), contents.begin() + 60));
    // 100 'x' bytes, with no PNG signature at all.
    write_file(path("not_png.png"), Bytes(100, 'x'));

    // Only the missing file gives GX_ERR_FILE_OPEN; each file that opens but cannot be decoded
    // gives GX_ERR_COMPRESSION.
    const struct {
        std::string file;
        int code;
    } cases[] = {
        {path("missing.png"), GX_ERR_FILE_OPEN},
        {path("corrupt.png"), GX_ERR_COMPRESSION},
        {path("truncated.png"), GX_ERR_COMPRESSION},
        {path("not_png.png"), GX_ERR_COMPRESSION},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const int descriptors = open_descriptor_count();
        // Reset first, so the code checked afterwards is the one this call set.
        gx_error_code = GX_OK;
        EXPECT_EQ(gx_imagelist_create(c.file.c_str(), 32, 32), nullptr);
        EXPECT_EQ(gx_error_code, c.code);
        // Even a failed decode must have closed its file.
        EXPECT_EQ(open_descriptor_count(), descriptors);
    }
}

TEST(TilesheetClose, AcceptsNull)
{
    // Passes by returning without crashing.
    gx_imagelist_close(nullptr);
}

TEST(TileGrid, CountsWholeTilesAndRefusesWhatCannotBeCounted)
{
    // A zero count is still success, as in 31 x 64 giving 0 columns. 65535*32768 = 2147450880 fits
    // int32 (max 2147483647), but 65536*32768 = 2^31 does not and is refused. Negative tile sizes
    // are refused even though -3 * -2 = 6.
    const struct {
        int32_t sheet_width, sheet_height, tile_width, tile_height;
        bool ok;
        int32_t columns, rows, count;
    } cases[] = {
        {96, 64, 32, 32, true, 3, 2, 6},
        {100, 64, 32, 32, true, 3, 2, 6},
        {31, 64, 32, 32, true, 0, 2, 0},
        {0, 0, 1, 1, true, 0, 0, 0},
        {INT32_MAX, 1, 1, 1, true, INT32_MAX, 1, INT32_MAX},
        {65535, 32768, 1, 1, true, 65535, 32768, 2147450880},
        {65536, 32768, 1, 1, false, 0, 0, 0}, // 2^31 tiles
        {INT32_MAX, INT32_MAX, 1, 1, false, 0, 0, 0},
        {96, 64, 0, 32, false, 0, 0, 0},
        {96, 64, 32, 0, false, 0, 0, 0},
        {96, 64, -32, -32, false, 0, 0, 0}, // would give a positive count
        {-96, -64, 32, 32, false, 0, 0, 0},
        {-96, -64, -32, -32, false, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sheet_width << "x" << c.sheet_height << " in "
                                          << c.tile_width << "x" << c.tile_height);
        // grid is read only when plan_tile_grid returns true; for refused cases its fields are not
        // checked.
        tilesheet::TileGrid grid;
        EXPECT_EQ(tilesheet::plan_tile_grid(c.sheet_width, c.sheet_height, c.tile_width,
                                            c.tile_height, grid),
                  c.ok);
        if (c.ok) {
            EXPECT_EQ(grid.columns, c.columns);
            EXPECT_EQ(grid.rows, c.rows);
            EXPECT_EQ(grid.count, c.count);
        }
    }
}

} // namespace
