// Writing a device context as a PNG with libpng, one row at a time, so that
// no image-sized buffer is needed.
#include "tools/gxtool/context_png.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// libpng reports errors by longjmp to the setjmp in write_png_rows; the
// caller's message says what failed, so libpng's own text is not printed.
void on_png_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_png_warning(png_structp, png_const_charp) {}

// The part that libpng may leave by longjmp: nothing here has a destructor,
// and nothing changed after setjmp is read after the jump.
bool write_png_rows(png_structp png, png_infop info, FILE *file, gx_dc *dc, png_bytep row)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(dc->width),
                 static_cast<png_uint_32>(dc->height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < dc->height; ++y) {
        for (int32_t x = 0; x < dc->width; ++x) {
            uint8_t rgba[4];
            dc->get_pixel(dc, x, y, rgba);
            std::memcpy(row + 3 * x, rgba, 3);
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

} // namespace

extern "C" int context_write_png(gx_dc *dc, const char *path)
{
    if (dc == nullptr || dc->get_pixel == nullptr || dc->width < 1 || dc->height < 1)
        return -1;
    std::vector<png_byte> row(3 * static_cast<size_t>(dc->width));
    FILE *file = std::fopen(path, "wb");
    if (file == nullptr)
        return -1;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool ok = info != nullptr && write_png_rows(png, info, file, dc, row.data());
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0)
        ok = false;
    if (!ok)
        std::remove(path);
    return ok ? 0 : -1;
}
