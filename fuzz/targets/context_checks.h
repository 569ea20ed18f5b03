// context_checks.h - what every image reader's context must stand.
#ifndef FUZZ_TARGETS_CONTEXT_CHECKS_H
#define FUZZ_TARGETS_CONTEXT_CHECKS_H

#include "gx/gx_dc.h"

#include <cstddef>
#include <cstdint>

namespace fuzz {

// One round of an image reader: open on the input written as a file. A
// null result must leave a known code in gx_error_code; a context must
// pass check_result (what its reader promises beyond every context) and
// exercise_context before close releases it. Returns 0.
int open_and_exercise(const uint8_t *data, size_t size, gx_dc *(*open)(const char *path),
                      void (*close)(gx_dc *dc), void (*check_result)(const gx_dc *dc));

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
