/* Probes compiled as C, as the device's application is: they see the
 * library's records and libjpeg the way a C caller does. */
#ifndef TESTS_TARGET_FACTS_TARGET_PROBES_H
#define TESTS_TARGET_FACTS_TARGET_PROBES_H

#include "gx/gx_dc.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Whether libjpeg accepts a decompression structure of `structsize` bytes
 * from a caller of interface version `version` (jpeg_CreateDecompress checks
 * both and fails through the error manager otherwise). */
int probe_jpeg_create_accepts(int version, size_t structsize);

/* The colour as the callee received it, packed red | green << 8 | ... */
uint32_t probe_colour_received(gx_rgba colour);

/* The word as the callee received it. */
uint32_t probe_word_received(uint32_t word);

#ifdef __cplusplus
}
#endif

#endif /* TESTS_TARGET_FACTS_TARGET_PROBES_H */
