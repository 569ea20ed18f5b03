// Writing a device context as a PNG through the host's PNG writer, one row
// at a time, so that no image-sized buffer is needed.
#include "tools/context_png/context_png.h"

#include "tools/context_png/context_rows.h"
#include "tools/output_file/output_file.h"
#include "tools/png_writer/png_writer.h"

#include <cerrno>
#include <vector>

namespace {

// Writes the PNG to an open stream, which stays open, a row at a time.
// Returns false when libpng or the stream failed, errno as the stream left it.
bool write_png_stream(gx_dc *dc, FILE *stream)
{
    std::vector<png_byte> row(3 * static_cast<size_t>(dc->width));
    png_writer::Format format;
    format.width = static_cast<uint32_t>(dc->width);
    format.height = static_cast<uint32_t>(dc->height);
    // Rows of an indexed image repeat few colours: like palette images they
    // compress best unfiltered, and skipping libpng's search for the best
    // filter of each row makes a large image several times faster.
    if (dc->bpp <= 8)
        format.filters = PNG_FILTER_NONE;
    return png_writer::write(
        format,
        [&](uint32_t y) {
            context_row_rgb(dc, static_cast<int32_t>(y), row.data());
            return row.data();
        },
        stream);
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
    if (dc == nullptr || dc->get_pixel == nullptr || dc->width < 1 || dc->height < 1) {
        errno = EINVAL;
        return -1;
    }
    output_file::OutputFile out;
    FILE *stream = out.open(path);
    if (stream == nullptr || !write_png_stream(dc, stream))
        return -1; // out's destructor removes its temporary file, keeping errno
    return out.commit() ? 0 : -1;
}
