// Checks and exercise of the contexts the image readers return.
#include "fuzz/targets/context_checks.h"
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/scratch_file.h"

#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"

#include <cstdint>
#include <vector>

namespace fuzz {

namespace {

// Images up to this many pixels are read whole; larger ones on a grid.
constexpr int64_t kReadWholeLimit = 64 * 1024;
// kGridLines is how many lines per axis a large image is sampled on. kClearLimit is the
// pixel-buffer size in bytes (1 MiB) above which clear is skipped.
constexpr int32_t kGridLines = 64;
constexpr int64_t kClearLimit = 1024 * 1024;

// The only depths a context may report.
bool supported_depth(int32_t bpp)
{
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

void check_layout(const gx_dc *dc)
{
    check(dc->width >= 1 && dc->width <= GX_MAX_DIMENSION, "width within the limits");
    check(dc->height >= 1 && dc->height <= GX_MAX_DIMENSION, "height within the limits");
    check(supported_depth(dc->bpp), "a supported depth");
    // The row's bits are rounded up to a multiple of 32, in bytes. For example, width 13 at 24 bpp
    // gives 312 bits; (312 + 31) / 32 = 10 words, which is 40 bytes.
    const int64_t stride = (int64_t{dc->width} * dc->bpp + 31) / 32 * 4;
    check(dc->stride == stride, "stride is the width's bits rounded up to 4 bytes");
    // The product is 64-bit, so a large height times stride cannot overflow before the comparison.
    check(stride * dc->height <= int64_t{GX_MAX_PIXEL_BYTES}, "pixel buffer within the limit");
    check(dc->pixels != nullptr && dc->bits != nullptr, "a pixel buffer");
    check(dc->release && dc->clear && dc->get_pixel && dc->set_pixel && dc->hline && dc->vline,
          "every operation slot filled");
    if (dc->bpp <= 8)
        check(dc->palette != nullptr, "indexed contexts own a palette");
}

// Coordinates 0 .. size - 1: all of them for small images, otherwise lines
// spread evenly with both edges included.
std::vector<int32_t> sample_lines(int32_t size, bool whole)
{
    std::vector<int32_t> lines;
    // A whole read, or an axis no longer than the grid, takes every coordinate.
    if (whole || size <= kGridLines) {
        for (int32_t i = 0; i < size; ++i)
            lines.push_back(i);
    } else {
        for (int32_t i = 0; i < kGridLines; ++i)
            lines.push_back(static_cast<int32_t>(int64_t{i} * (size - 1) / (kGridLines - 1)));
    }
    return lines;
}

void read_pixels(gx_dc *dc)
{
    // Whole when the pixel count is at most 65536, as with 256 x 256; 257 x 256 falls to the grid.
    const bool whole = int64_t{dc->width} * dc->height <= kReadWholeLimit;
    const std::vector<int32_t> xs = sample_lines(dc->width, whole);
    const std::vector<int32_t> ys = sample_lines(dc->height, whole);
    for (int32_t y : ys) {
        for (int32_t x : xs) {
            // The output starts zeroed, so alpha 255 must come from get_pixel itself.
            uint8_t out[4] = {0, 0, 0, 0};
            dc->get_pixel(dc, x, y, out);
            check(out[3] == 255, "get_pixel reports alpha 255");
        }
    }
}

void draw(gx_dc *dc)
{
    const int32_t right = dc->width - 1;
    const int32_t bottom = dc->height - 1;
    const gx_rgba ink = dc->fg_color;
    // Corners and edges reach the first and last byte of each row and column, where an off-by-one
    // in the slots would show.
    dc->set_pixel(dc, 0, 0, ink);
    dc->set_pixel(dc, right, 0, ink);
    dc->set_pixel(dc, 0, bottom, ink);
    dc->set_pixel(dc, right, bottom, ink);
    dc->hline(dc, 0, right, 0, ink);
    dc->hline(dc, 0, right, bottom, ink);
    dc->vline(dc, 0, 0, bottom, ink);
    dc->vline(dc, right, 0, bottom, ink);
    // One pixel beyond each corner goes through the core rather than the slot; the sanitizers
    // report any write outside the buffer.
    gx_set_pixel(dc, -1, -1, ink);
    gx_set_pixel(dc, dc->width, dc->height, ink);
    // Clear touches the whole buffer, so it is limited to buffers of at most 1 MiB to keep large
    // inputs fast.
    if (int64_t{dc->stride} * dc->height <= kClearLimit)
        dc->clear(dc, dc->bg_color);
}

} // namespace

void exercise_context(gx_dc *dc)
{
    check_layout(dc);
    read_pixels(dc);
    draw(dc);
    // A second read checks that get_pixel still reports alpha 255 after the writes.
    read_pixels(dc);
}

void check_failure_code()
{
    switch (gx_error_code) {
    case GX_ERR_FILE_OPEN:
    case GX_ERR_NOT_BMP:
    case GX_ERR_COMPRESSION:
    case GX_ERR_PALETTE:
    case GX_ERR_DEPTH:
    case GX_ERR_NO_MEMORY:
    case GX_ERR_JPEG:
        return;
    default:
        check(false, "a failing reader stores a known code");
    }
}

int open_and_exercise(const uint8_t *data, size_t size, gx_dc *(*open)(const char *path),
                      void (*close)(gx_dc *dc), void (*check_result)(const gx_dc *dc))
{
    const ScratchFile &file = input_as_file(data, size);
    // Clearing the code first keeps a code left by an earlier input from passing. Because GX_OK is
    // not accepted below, a null result with no code set fails.
    gx_error_code = GX_OK;
    gx_dc *dc = open(file.path().c_str());
    if (dc == nullptr) {
        check_failure_code();
        return 0;
    }
    // The reader's own promise is checked first, then the shared checks and operations; close
    // comes last.
    check_result(dc);
    exercise_context(dc);
    close(dc);
    return 0;
}

} // namespace fuzz
