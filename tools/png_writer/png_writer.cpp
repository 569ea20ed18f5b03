// Encoding a picture row by row with libpng.
#include "tools/png_writer/png_writer.h"

#include <cerrno>

namespace png_writer {

namespace {

// libpng reports errors by longjmp to the setjmp in encode; the caller says
// what failed, so libpng's own text is not printed.
void on_error(png_structp png, png_const_charp)
{
    // Jumps to the setjmp in encode, because libpng requires its error function not to return.
    png_longjmp(png, 1);
}
// Warnings are dropped, and the write goes on.
void on_warning(png_structp, png_const_charp)
{
}

// The write callback for memory sinks: the io pointer is the caller's container, and bytes go on
// its end, so what it already held is kept.
template <typename Bytes>
void append(png_structp png, png_bytep data, png_size_t length)
{
    auto *out = static_cast<Bytes *>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Where the bytes go: a stream, or a function appending to io.
struct Sink {
    // A non-null stream selects png_init_io; otherwise io and append are handed to
    // png_set_write_fn with no flush function.
    FILE *stream;
    void *io;
    png_rw_ptr append;
};

// No destructors in here: libpng may long-jump out of it.
bool encode(png_structp png, png_infop info, const Format &f, const RowSource &rows,
            const Sink &sink)
{
    // Any libpng error raised after this point returns false here.
    if (setjmp(png_jmpbuf(png)))
        return false;
    if (sink.stream != nullptr)
        png_init_io(png, sink.stream);
    else
        png_set_write_fn(png, sink.io, sink.append, nullptr);
    png_set_IHDR(png, info, f.width, f.height, f.bit_depth, f.colour_type,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!f.palette.empty())
        png_set_PLTE(png, info, f.palette.data(), static_cast<int>(f.palette.size()));
    if (!f.palette_alpha.empty())
        png_set_tRNS(png, info, f.palette_alpha.data(), static_cast<int>(f.palette_alpha.size()),
                     nullptr);
    // A single transparent colour goes into tRNS with no palette entries.
    if (f.transparent)
        png_set_tRNS(png, info, nullptr, 0, &*f.transparent);
    if (f.filters != kLibraryChoice)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, f.filters);
    if (f.strategy != kLibraryChoice)
        png_set_compression_strategy(png, f.strategy);
    if (f.level != kLibraryChoice)
        png_set_compression_level(png, f.level);
    png_write_info(png, info);
    // Packing is set after write_info, so rows with one sample a byte are packed into depths below
    // 8.
    if (f.bit_depth < 8)
        png_set_packing(png);
    // One pass without interlacing and seven with Adam7; every row is asked for in each pass.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (uint32_t y = 0; y < f.height; ++y)
            png_write_row(png, const_cast<png_bytep>(rows(y)));
    png_write_end(png, info);
    return true;
}

bool write_to(const Format &format, const RowSource &rows, const Sink &sink)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // errno is cleared, so any nonzero value after encoding comes from this write, the stream's
    // for example.
    errno = 0;
    const bool ok = info != nullptr && encode(png, info, format, rows, sink);
    // Saved before png_destroy_write_struct can change errno.
    const int saved = errno;
    png_destroy_write_struct(&png, &info);
    if (!ok)
        errno = saved != 0 ? saved : EIO;
    return ok;
}

} // namespace

bool write(const Format &format, const RowSource &rows, FILE *stream)
{
    return write_to(format, rows, {stream, nullptr, nullptr});
}

bool write(const Format &format, const RowSource &rows, std::string &out)
{
    return write_to(format, rows, {nullptr, &out, append<std::string>});
}

bool write(const Format &format, const RowSource &rows, std::vector<uint8_t> &out)
{
    return write_to(format, rows, {nullptr, &out, append<std::vector<uint8_t>>});
}

} // namespace png_writer
