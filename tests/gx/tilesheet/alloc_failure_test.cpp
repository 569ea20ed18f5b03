// Every allocation of the PNG images and of the image lists may fail: the
// call then gives null with GX_ERR_NO_MEMORY, releases everything it made
// (the sanitizer build reports a leak) and closes its file. The tests fail
// each allocation of a call in turn, the first, the second, ..., until the
// call no longer needs the failing one and succeeds. Allocations inside
// libpng and the C library are not redirected and do not fail here.
#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "gx/tilesheet/tilesheet.h"
#include "tests/gx/allocation_rounds.h"
#include "tests/gx/test_files.h"
#include "tests/gx/tile_sheets.h"
#include "tests/support/failing_alloc.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace gxtest;
using namespace image_writers;

namespace {

class AllocationFailure : public ::testing::Test {
protected:
    std::string sheet(const std::string &name, const PngPicture &picture) const
    {
        write_png(dir_.file(name), picture);
        return dir_.file(name);
    }
    std::string fixture(const std::string &name, const Bytes &contents) const
    {
        return dir_.put(name, contents);
    }

private:
    TempDir dir_;
};

TEST_F(AllocationFailure, PngImagesReleaseEverything)
{
    const std::string file = sheet("small.png", sheet_picture(5, 3, 1, 1));
    // The record and the pixels, each time.
    EXPECT_EQ(fail_each_allocation<gx_dc>([&] { return gx_png_open(file.c_str()); }, gx_png_close),
              2);
    EXPECT_EQ(fail_each_allocation<gx_dc>([] { return gx_png_create(4, 4); }, gx_png_close), 2);
}

TEST_F(AllocationFailure, ImageListsReleaseEveryTileMadeSoFar)
{
    const struct {
        const char *what;
        int width, height;
        int allocations;
    } cases[] = {
        {"six_tiles", 96, 64, 2 + 1 + 1 + 6 * 2}, // sheet, list, array, six tiles
        {"no_tile", 20, 64, 2 + 1},               // sheet, list: no array for no tiles
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file =
            sheet(std::string(c.what) + ".png", sheet_picture(c.width, c.height, 32, 32));
        EXPECT_EQ(
            fail_each_allocation<gx_imagelist>(
                [&] { return gx_imagelist_create(file.c_str(), 32, 32); }, gx_imagelist_close),
            c.allocations);
    }
}

TEST_F(AllocationFailure, AbsurdSizesAreRefusedBeforeAnythingLargeIsAskedFor)
{
    const std::string files[] = {
        fixture("wide.png", png_declaring_size(GX_MAX_DIMENSION + 1, 1)),
        fixture("big.png", png_declaring_size(30000, 30000)),
        fixture("largest.png", png_declaring_size(0x7FFFFFFF, 0x7FFFFFFF)),
    };
    constexpr size_t kSmall = 64 * 1024;
    for (const std::string &file : files) {
        SCOPED_TRACE(file);
        failing_alloc::forget_largest_request();
        gx_error_code = GX_OK;
        EXPECT_EQ(gx_png_open(file.c_str()), nullptr);
        EXPECT_EQ(gx_error_code, GX_ERR_NO_MEMORY);
        EXPECT_EQ(gx_imagelist_create(file.c_str(), 1, 1), nullptr);
        EXPECT_LT(failing_alloc::largest_request(), kSmall);
    }
    failing_alloc::forget_largest_request();
    EXPECT_EQ(gx_png_create(30000, 30000), nullptr);
    EXPECT_LT(failing_alloc::largest_request(), kSmall);
}

} // namespace
