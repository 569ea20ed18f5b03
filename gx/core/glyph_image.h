// glyph_image.h - turns a glyph FreeType has rendered into a FontGlyph
// (C++ only, internal to gxcore_host).
#ifndef GX_CORE_GLYPH_IMAGE_H
#define GX_CORE_GLYPH_IMAGE_H

#include "gx/core/font_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

// Fills glyph from the rendered bitmap and metrics of the slot, cropping what
// does not fit the record (see font_cache.h). Returns false when the bitmap's
// pixel format cannot be read.
bool glyph_from_slot(FT_Library library, const FT_GlyphSlotRec &slot, FontGlyph &glyph);

#endif // GX_CORE_GLYPH_IMAGE_H
