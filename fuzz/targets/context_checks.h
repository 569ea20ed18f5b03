// context_checks.h - what every image reader's context must stand.
#ifndef FUZZ_TARGETS_CONTEXT_CHECKS_H
#define FUZZ_TARGETS_CONTEXT_CHECKS_H

#include "gx/gx_dc.h"

namespace fuzz {

// Checks the sizes and slots of a context a reader returned, then runs its
// operations: get_pixel on every pixel of a small image (on a grid that
// takes in every edge of a large one), set_pixel on the corners, hline and
// vline along the edges, clear on images of up to a mebibyte, and the core's
// gx_set_pixel just outside. The sanitizers watch every buffer access.
void exercise_context(gx_dc *dc);

// After a reader returned null: gx_error_code must hold a code of gx_dc.h.
void check_failure_code();

} // namespace fuzz

#endif // FUZZ_TARGETS_CONTEXT_CHECKS_H
