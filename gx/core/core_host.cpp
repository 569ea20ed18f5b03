// Host implementation of the graphics core's error code, colour and pixel
// services. gx_bitblt lives in bitblt_host.cpp, the PNG services in
// png_image_host.cpp.
#include "gx/core/gx_core.h"

extern "C" {

int gx_error_code = GX_OK;

void gx_color(gx_rgba *colour, int red, int green, int blue, int alpha)
{
    colour->red = static_cast<uint8_t>(red);
    colour->green = static_cast<uint8_t>(green);
    colour->blue = static_cast<uint8_t>(blue);
    colour->alpha = static_cast<uint8_t>(alpha);
}

void gx_set_pixel(gx_dc *dc, int x, int y, gx_rgba colour)
{
    if (dc == nullptr || dc->set_pixel == nullptr)
        return;
    if (x < 0 || y < 0 || x >= dc->width || y >= dc->height)
        return;
    dc->set_pixel(dc, x, y, colour);
}

} // extern "C"
