// Writing a device context as a PNG with libpng, one row at a time, so that
// no image-sized buffer is needed.
#include "tools/context_png/context_png.h"

#include "tools/context_png/context_rows.h"
#include "tools/output_file/output_file.h"

#include <png.h>

#include <cerrno>
#include <vector>

namespace {

// libpng reports errors by longjmp to the setjmp in write_png_rows; the
// caller's message says what failed, so libpng's own text is not printed.
void on_png_error(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
void on_png_warning(png_structp, png_const_charp)
{
}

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
    // Rows of an indexed image repeat few colours: like palette images they
    // compress best unfiltered, and skipping libpng's search for the best
    // filter of each row makes a large image several times faster.
    if (dc->bpp <= 8)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (int32_t y = 0; y < dc->height; ++y) {
        context_row_rgb(dc, y, row);
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

// Writes the PNG to an open stream, which stays open. Returns false when
// libpng or the stream failed, errno as the stream left it.
bool write_png_stream(gx_dc *dc, FILE *stream)
{
    std::vector<png_byte> row(3 * static_cast<size_t>(dc->width));
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    errno = 0;
    bool ok = info != nullptr && write_png_rows(png, info, stream, dc, row.data());
    const int saved = errno;
    png_destroy_write_struct(&png, &info);
    if (!ok)
        errno = saved != 0 ? saved : EIO;
    return ok;
}

int write_png(gx_dc *dc, const char *path, bool sync)
{
    if (dc == nullptr || dc->get_pixel == nullptr || dc->width < 1 || dc->height < 1) {
        errno = EINVAL;
        return -1;
    }
    output_file::OutputFile out;
    FILE *stream = out.open(path);
    if (stream == nullptr || !write_png_stream(dc, stream))
        return -1; // out's destructor removes its temporary file, keeping errno
    return out.commit(sync) ? 0 : -1;
}

} // namespace

extern "C" int context_write_png_stream(gx_dc *dc, FILE *stream)
{
    if (dc == nullptr || dc->get_pixel == nullptr || dc->width < 1 || dc->height < 1) {
        errno = EINVAL;
        return -1;
    }
    return write_png_stream(dc, stream) ? 0 : -1;
}

extern "C" int context_write_png(gx_dc *dc, const char *path)
{
    return write_png(dc, path, true);
}

extern "C" int context_write_png_unsynced(gx_dc *dc, const char *path)
{
    return write_png(dc, path, false);
}
