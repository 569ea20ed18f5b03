// Declared sizes beyond the limits of dibfile.h fail with 13 before anything
// large is allocated, and pictures whose decoding would take libjpeg more
// than GX_JPEG_MAX_DECODER_BYTES fail with 14 before it allocates that.
// The fixtures are small JPEG files whose frame header was edited to
// declare a large picture. Without the early check, libjpeg itself would
// ask for the memory of the whole picture when the decoding starts (a colour picture is quantised in two passes over a buffer of all
// its pixels): each load runs in a child process whose address space is
// capped a little above what the test already uses, so such an allocation
// would fail there (with 14) instead of passing unnoticed. The sanitizer
// runtime needs a vast address space of its own, so the sanitized build
// checks the codes without the cap.
#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "gx/photofile/photofile.h"
#include "tests/gx/test_files.h"
#include "tests/gx/photofile/jpeg_tools.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <string>

using namespace gxtest;
using namespace image_writers;

namespace {

// Room for the decoder's ordinary buffers, far below any picture-sized one.
constexpr rlim_t kHeadroomBytes = 192u << 20;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceCanBeCapped = false;
#else
constexpr bool kAddressSpaceCanBeCapped = true;
#endif

rlim_t address_space_in_use()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    rlim_t kilobytes = 0;
    while (status >> key) {
        if (key == "VmSize:" && status >> kilobytes)
            return kilobytes * 1024;
    }
    return 0;
}

// Loads path in this (child) process and exits with the result: 0 for a
// context, otherwise the code.
[[noreturn]] void load_and_exit(const std::string &path)
{
    if (kAddressSpaceCanBeCapped) {
        const rlim_t cap = address_space_in_use() + kHeadroomBytes;
        const rlimit limit{cap, cap};
        if (setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(100);
    }
    gx_error_code = GX_OK;
    gx_dc *dc = gx_jpg_open(path.c_str());
    const int result = dc != nullptr ? 0 : gx_error_code;
    gx_jpg_close(dc);
    _exit(result);
}

struct SizeCase {
    const char *name;
    bool gray;
    std::vector<std::string> cjpeg_options;
    uint16_t width, height;
    int result; // 0: loads
};

void PrintTo(const SizeCase &c, std::ostream *os)
{
    *os << c.name;
}

class DeclaredSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(DeclaredSize, IsCheckedBeforeDecoding)
{
    const SizeCase &c = GetParam();
    TempDir dir;
    Bytes jpeg =
        read_file(cjpeg(dir, "small", pattern_image(37, 23, c.gray ? 1 : 3), c.cjpeg_options));
    set_declared_size(jpeg, c.width, c.height);
    const std::string path = dir.file("edited.jpg");
    write_file(path, jpeg);
    EXPECT_EXIT(load_and_exit(path), ::testing::ExitedWithCode(c.result), "");
}

INSTANTIATE_TEST_SUITE_P(
    EditedFrameHeaders, DeclaredSize,
    ::testing::Values(
        SizeCase{"colour_65000x65000", false, {}, 65000, 65000, GX_ERR_NO_MEMORY},
        SizeCase{"colour_progressive_65000x65000",
                 false,
                 {"-progressive"},
                 65000,
                 65000,
                 GX_ERR_NO_MEMORY},
        SizeCase{"gray_65000x65000", true, {}, 65000, 65000, GX_ERR_NO_MEMORY},
        SizeCase{
            "wider_than_the_limit_32768x8", false, {}, GX_MAX_DIMENSION + 1, 8, GX_ERR_NO_MEMORY},
        SizeCase{
            "higher_than_the_limit_8x32768", false, {}, 8, GX_MAX_DIMENSION + 1, GX_ERR_NO_MEMORY},
        SizeCase{"over_256_MiB_20000x20000", false, {}, 20000, 20000, GX_ERR_NO_MEMORY},
        // Within the context limits, but libjpeg's buffers of the whole
        // picture would pass GX_JPEG_MAX_DECODER_BYTES: 3 bytes a pixel for
        // the colour quantiser (805 MB here), 2 a sample for the
        // coefficients of a progressive file (492 MB).
        SizeCase{"colour_decoder_buffer_over_limit_32767x8192",
                 false,
                 {},
                 GX_MAX_DIMENSION,
                 8192,
                 GX_ERR_JPEG},
        SizeCase{"gray_progressive_decoder_buffer_over_limit_16384x15000",
                 true,
                 {"-progressive"},
                 16384,
                 15000,
                 GX_ERR_JPEG},
        // Within the limits: loads, libjpeg padding what the file lacks.
        SizeCase{"widest_allowed_32767x8", false, {}, GX_MAX_DIMENSION, 8, 0},
        SizeCase{"colour_decoder_buffer_within_limit_4000x4000", false, {}, 4000, 4000, 0},
        // libjpeg refuses an empty picture while reading the header.
        SizeCase{"zero_width", false, {}, 0, 23, GX_ERR_JPEG}),
    [](const ::testing::TestParamInfo<SizeCase> &info) { return info.param.name; });

} // namespace
