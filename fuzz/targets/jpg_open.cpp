// Fuzz target: gx_jpg_open.
#include "fuzz/targets/context_checks.h"
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/input_file.h"

#include "gx/core/gx_core.h"
#include "gx/photofile/photofile.h"

int fuzz_jpg_open(const uint8_t *data, size_t size)
{
    const fuzz::InputFile &file = fuzz::input_as_file(data, size);
    gx_error_code = GX_OK;
    gx_dc *dc = gx_jpg_open(file.path().c_str());
    if (dc == nullptr) {
        fuzz::check_failure_code();
        return 0;
    }
    fuzz::check(dc->kind == GX_KIND_JPEG && dc->bpp == 8, "a JPEG context has 8 bits per pixel");
    fuzz::check(dc->palette_count >= 1 && dc->palette_count <= 256,
                "a gray ramp or at most 128 quantised colours");
    fuzz::exercise_context(dc);
    gx_jpg_close(dc);
    return 0;
}
