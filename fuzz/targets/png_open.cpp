// Fuzz target: gx_png_open, the graphics core's PNG images.
#include "fuzz/targets/context_checks.h"
#include "fuzz/targets/fuzz_target.h"

#include "gx/core/gx_core.h"

namespace {

void check_png_context(const gx_dc *dc)
{
    fuzz::check(dc->kind == GX_KIND_BITMAP && dc->bpp == 24, "a PNG context has 24 bits per pixel");
}

} // namespace

int fuzz_png_open(const uint8_t *data, size_t size)
{
    return fuzz::open_and_exercise(data, size, gx_png_open, gx_png_close, check_png_context);
}
