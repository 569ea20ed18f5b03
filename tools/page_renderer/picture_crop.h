// picture_crop.h - the part of a picture that a page can ever show.
//
// The renderer draws a picture centred on its place: its top-left corner
// goes to x + (place width - picture width) / 2 (C division, truncated
// toward zero, negative halves too), y likewise, and gx_bitblt clips it to
// the screen. Every place lies on the screen, so its centre does, and no
// pixel farther than a screen's side from the picture's centre ever
// reaches the screen: a centred crop of twice the screen each way draws
// the same page byte for byte, wherever the place lies and whatever its
// size.
//
// Truncation makes the crop's side matter: a crop side of the picture's
// parity moves the drawn picture by exactly the columns (rows) cut on its
// left (top) for every place narrower than the crop, which a side of the
// other parity would miss by one for places of one parity. So a side is
// cut to the limit, or to one less when the parities differ.
#ifndef TOOLS_PAGE_RENDERER_PICTURE_CROP_H
#define TOOLS_PAGE_RENDERER_PICTURE_CROP_H

#include "gx/gx_dc.h"

namespace pages {

// The most of a picture kept: width x height pixels around its centre.
struct CropSize {
    int width, height;
};

// The crop for pages on a screen of width x height pixels whose picture
// places lie on the screen: twice the screen each way.
constexpr CropSize crop_for_screen(int width, int height)
{
    return {2 * width, 2 * height};
}

// The pixels [first, first + length) kept of a side of `side` pixels under
// `limit` (at least 2): the whole side when it is no longer than limit,
// else a centred run of limit or limit - 1 pixels, of the side's parity.
struct Span {
    int first, length;
};
Span centred_span(int side, int limit);

// Whether dc is larger than crop in either dimension.
bool needs_crop(const gx_dc *dc, CropSize crop);

// A new context holding the centred crop of dc (needs_crop), in dc's own
// pixel format: depth, palette or channel masks with their shifts and bit
// counts, compression kind (uncompressed for a run-length picture, whose
// pixels are decoded already) and kind. Made with gx_bmp_create; released
// with its own release operation (image_loader::close_image). Null with
// gx_error_code set when memory runs out or dc is not a bitmap or JPEG
// context with pixels of a depth dibfile knows; dc is left as it is.
gx_dc *crop_picture(const gx_dc *dc, CropSize crop);

} // namespace pages

#endif // TOOLS_PAGE_RENDERER_PICTURE_CROP_H
