// The facts of a PNG file from its header chunk, read by libpng's
// png_read_info. libpng reports a fatal error by long-jumping back to the
// setjmp in read_info, a frame that holds nothing with a destructor.
// Chunks that say nothing about the pixels are skipped unread, as the
// core's reader skips them.
#include "tools/gxtool/file_facts.h"

#include <png.h>

namespace gxtool {

namespace {

void on_png_error(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
void on_png_warning(png_structp, png_const_charp)
{
}

bool read_info(png_structp png, png_infop info, FILE *file)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    static const png_byte kSkipped[] = "tEXt\0zTXt\0iTXt\0tIME\0pHYs\0oFFs\0pCAL\0sCAL\0"
                                       "sPLT\0hIST\0eXIf";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, sizeof kSkipped / 5);
    png_read_info(png, info);
    return true;
}

const char *colour_type_name(int type)
{
    switch (type) {
    case PNG_COLOR_TYPE_GRAY:
        return "gray";
    case PNG_COLOR_TYPE_RGB:
        return "RGB";
    case PNG_COLOR_TYPE_PALETTE:
        return "palette";
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return "gray and alpha";
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return "RGB and alpha";
    default:
        return "unknown";
    }
}

} // namespace

void print_png_facts(FILE *file)
{
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info != nullptr && read_info(png, info, file)) {
        const int type = png_get_color_type(png, info);
        std::printf("png_bit_depth: %d\npng_colour_type: %d (%s)\npng_interlace: %s\n",
                    png_get_bit_depth(png, info), type, colour_type_name(type),
                    png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7 ? "Adam7" : "none");
    }
    png_destroy_read_struct(&png, &info, nullptr);
}

} // namespace gxtool
