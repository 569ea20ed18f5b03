// Fuzz target: gx_png_open, the graphics core's PNG images.
#include "fuzz/targets/context_checks.h"
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/input_file.h"

#include "gx/core/gx_core.h"

int fuzz_png_open(const uint8_t *data, size_t size)
{
    const fuzz::InputFile &file = fuzz::input_as_file(data, size);
    gx_error_code = GX_OK;
    gx_dc *dc = gx_png_open(file.path().c_str());
    if (dc == nullptr) {
        fuzz::check_failure_code();
        return 0;
    }
    fuzz::check(dc->kind == GX_KIND_BITMAP && dc->bpp == 24, "a PNG context has 24 bits per pixel");
    fuzz::exercise_context(dc);
    gx_png_close(dc);
    return 0;
}
