// Fuzz target: gx_jpg_open.
#include "fuzz/targets/context_checks.h"
#include "fuzz/targets/fuzz_target.h"

#include "gx/photofile/photofile.h"

namespace {

void check_jpeg_context(const gx_dc *dc)
{
    // Only 8-bit JPEG contexts are accepted, so check_layout also requires a palette.
    fuzz::check(dc->kind == GX_KIND_JPEG && dc->bpp == 8, "a JPEG context has 8 bits per pixel");
    // The palette must hold between 1 and 256 entries, the most an 8-bit index can address.
    fuzz::check(dc->palette_count >= 1 && dc->palette_count <= 256,
                "a gray ramp or at most 128 quantised colours");
}

} // namespace

int fuzz_jpg_open(const uint8_t *data, size_t size)
{
    // The JPEG reader goes through the shared round with its own open, close and check.
    return fuzz::open_and_exercise(data, size, gx_jpg_open, gx_jpg_close, check_jpeg_context);
}
