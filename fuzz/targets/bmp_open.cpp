// Fuzz target: gx_bmp_open.
#include "fuzz/targets/context_checks.h"
#include "fuzz/targets/fuzz_target.h"

#include "gx/dibfile/dibfile.h"

namespace {

// The BMP reader's own promise is only the bitmap kind; open_and_exercise runs the checks that
// every context shares.
void check_bmp_context(const gx_dc *dc)
{
    fuzz::check(dc->kind == GX_KIND_BITMAP, "a BMP context is a bitmap");
}

} // namespace

// Uses the same round as the other image targets, with the BMP open and close.
int fuzz_bmp_open(const uint8_t *data, size_t size)
{
    return fuzz::open_and_exercise(data, size, gx_bmp_open, gx_bmp_close, check_bmp_context);
}
