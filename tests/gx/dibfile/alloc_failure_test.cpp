// Every allocation of the module may fail: the creating function then
// fails with 13, releases everything (the sanitizer build reports a leak)
// and closes its file. The tests fail each allocation of a call in turn,
// the first, the second, ..., until the call no longer needs the failing
// one and succeeds.
#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "tools/image_writers/bmp_writer.h"
#include "tests/gx/allocation_rounds.h"
#include "tests/gx/test_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace gxtest;
using namespace image_writers;

namespace {

struct CreateCase {
    int32_t width, height, bpp, palette_count;
    int allocations; // record, palette, pixels, palette block or masks
};

TEST(AllocationFailure, CreateReleasesEverything)
{
    const CreateCase cases[] = {
        {4, 4, 8, 16, 4},  // record, palette, pixels, room for 256 entries
        {4, 4, 8, 256, 3}, // the palette already has room for every index
        {4, 4, 1, 0, 3},   // record, pixels, a zeroed palette block
        {4, 4, 16, 0, 3},  // record, pixels, default masks
        {4, 4, 32, 0, 3},  {4, 4, 24, 0, 2},
    };
    for (const CreateCase &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bpp << " bits, " << c.palette_count << " entries");
        EXPECT_EQ(fail_each_allocation<gx_dc>(
                      [&] { return gx_bmp_create(c.width, c.height, c.bpp, c.palette_count); },
                      gx_bmp_close),
                  c.allocations);
    }
}

TEST(AllocationFailure, OpenReleasesEverythingAndClosesTheFile)
{
    BmpParts indexed;
    indexed.width = 3, indexed.height = 2, indexed.bit_count = 8;
    indexed.palette = palette_of({{1, 2, 3}, {4, 5, 6}});
    indexed.data = Bytes(8, 1);

    BmpParts rle = indexed;
    rle.compression = GX_BI_RLE8;
    rle.data = {3, 1, 0, 0, 3, 0, 0, 1};

    BmpParts fields;
    fields.width = 2, fields.height = 1, fields.bit_count = 16;
    fields.compression = GX_BI_BITFIELDS;
    fields.palette = masks_of(0xF800, 0x07E0, 0x001F);
    fields.data = Bytes(4, 0xFF);

    BmpParts plain16 = fields;
    plain16.compression = GX_BI_RGB;
    plain16.palette.clear();

    const struct {
        const char *what;
        BmpParts parts;
        int allocations;
    } cases[] = {
        {"indexed", indexed, 4}, // record, palette, pixels, room for 256 entries
        {"rle", rle, 5},         // record, palette, compressed data, pixels, palette block
        {"bit_fields", fields, 3},
        {"plain_16", plain16, 3},
    };
    TempDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file(std::string(c.what) + ".bmp");
        write_file(path, bmp_file(c.parts));
        EXPECT_EQ(
            fail_each_allocation<gx_dc>([&] { return gx_bmp_open(path.c_str()); }, gx_bmp_close),
            c.allocations);
    }
}

} // namespace
