/*
 * context_png.h - a device context as a PNG file.
 *
 * Writes what the context's get_pixel reports as an 8-bit RGB PNG (libpng),
 * pixel (0, 0) being the top-left one. Works for every kind and depth of
 * context, since it goes through the context's own operation.
 */
#ifndef TOOLS_GXTOOL_CONTEXT_PNG_H
#define TOOLS_GXTOOL_CONTEXT_PNG_H

#include "gx/gx_dc.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Returns 0, or -1 when the file cannot be written (a partly written file is
 * removed) or dc has no pixels to read. */
int context_write_png(gx_dc *dc, const char *path);

#ifdef __cplusplus
}
#endif

#endif /* TOOLS_GXTOOL_CONTEXT_PNG_H */
