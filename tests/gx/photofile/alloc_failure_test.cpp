// Each allocation that the reader and dibfile make for a JPEG context may
// fail: the load then fails with 13, closes its file and releases the record
// and the decoder (the sanitizer build reports leaks). Every allocation of a
// load is failed in turn, the first, the second, ..., until the load no
// longer needs the failing one and succeeds.
#include "gx/core/gx_core.h"
#include "gx/photofile/photofile.h"
#include "tests/gx/allocation_rounds.h"
#include "tests/gx/test_files.h"
#include "tests/gx/photofile/jpeg_tools.h"

#include <gtest/gtest.h>

#include <string>

using namespace gxtest;
using namespace image_writers;

namespace {

TEST(JpegAllocationFailure, EveryAllocationFailsCleanly)
{
    TempDir dir;
    const struct {
        const char *name;
        int channels;
    } cases[] = {{"gray", 1}, {"colour", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = cjpeg(dir, c.name, pattern_image(13, 5, c.channels));
        // At least the record and the pixel buffer are failed.
        EXPECT_GE(
            fail_each_allocation<gx_dc>([&] { return gx_jpg_open(path.c_str()); }, gx_jpg_close),
            2);
    }
}

} // namespace
