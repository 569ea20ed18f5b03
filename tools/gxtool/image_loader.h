// image_loader.h - opening an image file of any kind the library reads.
#ifndef TOOLS_GXTOOL_IMAGE_LOADER_H
#define TOOLS_GXTOOL_IMAGE_LOADER_H

#include "gx/gx_dc.h"

namespace gxtool {

// Opens path with the reader its first bytes call for: JPEG for FF D8, BMP
// for anything else (the BMP reader names what is wrong with other files).
// Returns null with gx_error_code set on failure.
gx_dc *load_image(const char *path);

// Releases a context from load_image through its own release operation,
// which every kind of context provides.
void close_image(gx_dc *dc);

} // namespace gxtool

#endif // TOOLS_GXTOOL_IMAGE_LOADER_H
