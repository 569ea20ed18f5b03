// gxtool text FONT TEXT OUT.png [WIDTH HEIGHT]: TEXT (UTF-8) drawn with FONT
// in black on a white 16-bit context, written as a PNG. Without a size the
// context is just large enough for the glyph boxes and the pen's travel;
// with one, the text keeps the same place at the top left and what does not
// fit is cut off.
#include "tools/gxtool/commands.h"
#include "tools/gxtool/context_png.h"
#include "tools/gxtool/error_report.h"
#include "tools/gxtool/text_extent.h"

#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "gx/glyphtext/glyphtext.h"

#include <algorithm>
#include <cstdint>

namespace gxtool {

namespace {

int32_t clamp_size(int64_t size)
{
    return static_cast<int32_t>(std::clamp<int64_t>(size, 1, INT32_MAX));
}

} // namespace

int run_text(int count, char **operands)
{
    const char *font = operands[0];
    char *text = operands[1];
    const char *out = operands[2];
    int width = 0, height = 0;
    if (count == 4 || (count == 5 && !(parse_positive(operands[3], width) &&
                                       parse_positive(operands[4], height))))
        return usage_error();

    if (gx_set_font(font) != GX_OK)
        return report_library_error();
    const text_extent extent = measure_text(text);
    if (!extent.has_glyphs)
        return report_tool_error("no glyph for the text in", font);
    if (count == 3) {
        width = clamp_size(extent.right - extent.left);
        height = clamp_size(extent.bottom - extent.top);
    }

    gx_dc *dc = gx_bmp_create(width, height, 16, 0);
    if (dc == nullptr)
        return report_library_error();
    gx_rgba white;
    gx_color(&white, 255, 255, 255, 255);
    dc->clear(dc, white);
    gx_color(&dc->fg_color, 0, 0, 0, 255);
    gx_text_out(dc, static_cast<int>(-extent.left), static_cast<int>(-extent.top), text);
    const int written = context_write_png(dc, out);
    gx_bmp_close(dc);
    return written == 0 ? kExitOk : report_tool_error("cannot write", out);
}

} // namespace gxtool
