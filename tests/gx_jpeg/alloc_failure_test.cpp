// Each allocation that the reader and dibfile make for a JPEG context may
// fail: the load then fails with 13, closes its file and releases the record
// and the decoder (the sanitizer build reports leaks). Every allocation of a
// load is failed in turn, the first, the second, ..., until the load no
// longer needs the failing one and succeeds.
#include "gx/core/gx_core.h"
#include "gx/photofile/photofile.h"
#include "tests/gx/failing_alloc.h"
#include "tests/gx/test_files.h"
#include "tests/gx_jpeg/jpeg_tools.h"

#include <gtest/gtest.h>

#include <string>

using namespace gxtest;

namespace {

TEST(JpegAllocationFailure, EveryAllocationFailsCleanly)
{
    temp_dir dir;
    const struct {
        const char *name;
        int channels;
    } cases[] = {{"gray", 1}, {"colour", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = cjpeg(dir, c.name, pattern_image(13, 5, c.channels));
        int n = 1;
        for (;; ++n) {
            SCOPED_TRACE(::testing::Message() << "allocation " << n << " fails");
            const int descriptors = open_descriptor_count();
            gx_error_code = GX_OK;
            fail_allocation(n);
            gx_dc *dc = gx_jpg_open(path.c_str());
            const bool failed = stop_failing();
            EXPECT_EQ(open_descriptor_count(), descriptors);
            if (!failed) {
                EXPECT_NE(dc, nullptr) << "error " << gx_error_code;
                gx_jpg_close(dc);
                break;
            }
            EXPECT_EQ(dc, nullptr) << "a failed allocation went unnoticed";
            EXPECT_EQ(gx_error_code, GX_ERR_NO_MEMORY);
            gx_jpg_close(dc);
            ASSERT_LT(n, 50) << "the load never succeeded";
        }
        // At least the record and the pixel buffer were failed.
        EXPECT_GE(n - 1, 2);
    }
}

} // namespace
