// gxtool text FONT TEXT OUT.png [WIDTH HEIGHT]: TEXT (UTF-8) drawn with FONT
// in black on a white 24-bit context (white reads back as 255, 255, 255),
// written as a PNG. Without a size the context is just large enough for the
// glyph boxes and the pen's travel; with one, the text keeps the same place
// at the top left and what does not fit is cut off. What cannot be drawn as
// given (text_losses.h) is told as warnings, status 1, the PNG still written.
#include "tools/gxtool/commands.h"
#include "tools/gxtool/error_report.h"
#include "tools/gxtool/input_file.h"
#include "tools/gxtool/examined_input.h"
#include "tools/gxtool/output_png.h"
#include "tools/gxtool/text_extent.h"
#include "tools/gxtool/text_losses.h"

#include "gx/core/font_cache.h"
#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "gx/glyphtext/glyphtext.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace gxtool {

namespace {

int32_t clamp_size(int64_t size)
{
    return static_cast<int32_t>(std::clamp<int64_t>(size, 1, INT32_MAX));
}

// A white 24-bit context: its bytes blue, green, red all 255.
gx_dc *white_context(int width, int height)
{
    gx_dc *dc = gx_bmp_create(width, height, 24, 0);
    if (dc != nullptr)
        std::memset(dc->pixels, 0xFF, static_cast<size_t>(dc->stride) * dc->height);
    return dc;
}

// Draws text and writes the PNG; the font is current.
int draw_and_write(const InputFile &font, char *text, const char *out, int width, int height)
{
    const TextExtent extent = measure_text(text);
    if (!extent.has_glyphs)
        return report_tool_error("%s: no glyph for any character of the text", font.name());
    const std::vector<std::string> font_warnings = character_warnings(find_text_losses(text));
    std::string cut;
    if (width != 0)
        cut = cut_warning(extent, width, height);
    if (width == 0) {
        width = clamp_size(extent.right - extent.left);
        height = clamp_size(extent.bottom - extent.top);
    }
    gx_dc *dc = white_context(width, height);
    if (dc == nullptr)
        return report_library_error(out);
    gx_color(&dc->fg_color, 0, 0, 0, 255);
    gx_text_out(dc, static_cast<int>(-extent.left), static_cast<int>(-extent.top), text);
    const int written = write_png_output(dc, out, font.identity());
    gx_bmp_close(dc);
    if (written != kExitOk)
        return written;
    bool warned = report_picture_problems(font.name(), font_warnings);
    if (!cut.empty())
        warned = report_picture_problems(std::strcmp(out, "-") == 0 ? "standard output" : out,
                                         {cut}) || warned;
    return warned ? kExitFailure : kExitOk;
}

} // namespace

int run_text(int count, char **operands)
{
    char *text = operands[1];
    const char *out = operands[2];
    int width = 0, height = 0;
    if (count == 4)
        return usage_error("text", "text: WIDTH needs HEIGHT after it");
    if (const int status = check_png_output("text", out))
        return status;
    static const char *const kSizeNames[2] = {"WIDTH", "HEIGHT"};
    if (count == 5) {
        if (const int status = parse_size("text", kSizeNames, operands + 3, width, height))
            return status;
    }
    if (text[0] == '\0')
        return report_tool_error("the text is empty");

    InputFile font;
    if (!font.open(operands[0], GX_ERR_FONT_OPEN))
        return kExitFailure;
    errno = 0;
    if (gx_set_font(font.path()) != GX_OK)
        return report_library_error(font.name());
    int status;
    if (gx_fontcache.font == nullptr) // the glyph cache could not load it
        status = report_tool_error("%s: not a font file", font.name());
    else
        status = draw_and_write(font, text, out, width, height);
    gx_set_font(nullptr); // closes the font file
    FontCacheDeInit(&gx_fontcache);
    return status;
}

void help_text(FILE *out)
{
    std::fprintf(out,
                 "Draws the UTF-8 TEXT (its first %d bytes) with FONT (BDF or PCF, also\n"
                 "gzip-compressed; TrueType or OpenType at 16 pixels) in black on white\n"
                 "and writes it as a PNG. Without a size the image just holds the glyphs\n"
                 "and the pen's travel; with one, the text keeps its place at the top left\n"
                 "and what does not fit is cut off. What cannot be drawn as given is told\n"
                 "with \"warning: FONT: ...\" (characters the font has no glyph for, which\n"
                 "and how many, left out; control characters such as a line break, drawn\n"
                 "as the font's glyph for them or left out; characters above U+FFFF and\n"
                 "bytes that are no UTF-8, which become U+FFFD; bytes past the first %d) or\n"
                 "\"warning: OUT.png: ...\" (text cut off by the size given, by how much):\n"
                 "the PNG is still written, and the status is 1. An OUT whose extension\n"
                 "names another format (.bmp, .jpg, ...) is a wrong command line.\n",
                 GX_TEXT_MAX_BYTES, GX_TEXT_MAX_BYTES);
}

} // namespace gxtool
