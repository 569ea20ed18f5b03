/*
 * context_png.h - a device context as a PNG file.
 *
 * Writes the context's colours as an 8-bit RGB PNG (libpng), pixel (0, 0)
 * being the top-left one, a row at a time (context_rows.h: the channels of
 * 16- and 32-bit pixels at full range, everything else as get_pixel reports
 * it). Works for every kind and depth of context.
 */
#ifndef TOOLS_CONTEXT_PNG_CONTEXT_PNG_H
#define TOOLS_CONTEXT_PNG_CONTEXT_PNG_H

#include "gx/gx_dc.h"

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes the PNG to path: "-" is standard output, a path that is not a
 * regular file (a FIFO, a device) is written in place, and anything else
 * through a temporary file beside it that replaces the path only once it is
 * complete (tools/output_file/output_file.h). Returns 0, or -1 with errno set
 * when the file cannot be written (the path is then as it was before the
 * call) or when dc has no pixels to read (EINVAL). */
int context_write_png(gx_dc *dc, const char *path);

/* Writes the PNG to an open stream, which stays open: for a caller that
 * opened its output itself (gxtool, through the output writer it hands its
 * inputs). Returns 0, or -1 with errno set. */
int context_write_png_stream(gx_dc *dc, FILE *stream);

#ifdef __cplusplus
}
#endif

#endif /* TOOLS_CONTEXT_PNG_CONTEXT_PNG_H */
