// Host implementation of the graphics core's PNG images.
//
// libpng decodes every PNG colour type and bit depth; its transformations
// turn whatever the file holds into 8-bit blue, green, red rows, which are
// read straight into the rows of a 24-bit bitmap context (gx_bmp_create), so
// that every pixel operation of the library works on the result. What
// libpng says on the way (the header, its warnings, why it gave up) is kept
// for the host tools (png_image_host.h).
#include "gx/core/png_image_host.h"

#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxWarnings = 8; // distinct ones kept; more say nothing new
constexpr std::size_t kMessageBytes = 256;

// What the decoding leaves behind; it lives in the caller's frame so that
// it is intact after libpng long-jumps out of the decoding. libpng's words
// go into fixed tables: nothing below the setjmp may own memory.
struct PngDecoding {
    gx_dc *dc = nullptr;
    int code = GX_ERR_COMPRESSION; // stored in gx_error_code if decoding fails
    bool header_read = false; // and the header's facts, as the file has them:
    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, colour_type = -1;
    bool interlaced = false;
    char warnings[kMaxWarnings][kMessageBytes] = {};
    int warning_count = 0;
    char stopped[kMessageBytes] = {}; // libpng's error, when it gave up
};

thread_local gx_png_host::PngReading last;

// libpng reports a fatal error by calling this, which must not return: it
// long-jumps back to the setjmp in decode_png, the reason kept. Warnings
// are not fatal; they are kept, each once, and never printed.
void on_png_error(png_structp png, png_const_charp text)
{
    auto *decoding = static_cast<PngDecoding *>(png_get_error_ptr(png));
    std::snprintf(decoding->stopped, sizeof decoding->stopped, "%s", text);
    png_longjmp(png, 1);
}
void on_png_warning(png_structp png, png_const_charp text)
{
    auto *decoding = static_cast<PngDecoding *>(png_get_error_ptr(png));
    char line[kMessageBytes];
    std::snprintf(line, sizeof line, "%s", text);
    for (int i = 0; i < decoding->warning_count; ++i)
        if (std::strcmp(decoding->warnings[i], line) == 0)
            return;
    if (decoding->warning_count < kMaxWarnings)
        std::memcpy(decoding->warnings[decoding->warning_count++], line, sizeof line);
}

// Asks libpng for 8-bit blue, green, red samples whatever the file holds:
// palettes, gray of 1 to 16 bits and transparency (tRNS) expanded, 16-bit
// samples scaled to 8, gray copied to the three channels, and alpha
// composited over black, so a transparent pixel reads as an empty context
// does. The composition is plain value x alpha / 255: the file's gamma and
// colour space chunks are never read (skip_chunks_without_pixels), so
// libpng takes file and screen gamma as one and blends the stored values.
void request_bgr8(png_structp png)
{
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_color_16 black{};
    png_set_background_fixed(png, &black, PNG_BACKGROUND_GAMMA_SCREEN, 0, PNG_FP_1);
    png_set_bgr(png);
}

// Ancillary chunks that say nothing about the stored pixels (texts, time,
// placement, histograms, suggested palettes, Exif) are skipped unread.
// Read, libpng would first allocate as much as such a chunk declares, up to
// 2 GiB for a file of a few bytes, and only then find the data missing.
// The gamma and colour space chunks (gAMA, sRGB, iCCP, cHRM) are skipped
// too: read, they would make libpng composite alpha in linear light, so that
// half-transparent red would come out 186 rather than 128.
void skip_chunks_without_pixels(png_structp png)
{
    static const png_byte kSkipped[] = "tEXt\0zTXt\0iTXt\0tIME\0pHYs\0oFFs\0pCAL\0sCAL\0"
                                       "sPLT\0hIST\0eXIf\0gAMA\0sRGB\0iCCP\0cHRM";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, sizeof kSkipped / 5);
}

uint8_t *row_of(gx_dc *dc, png_uint_32 y)
{
    return dc->pixels + static_cast<size_t>(dc->height - 1 - static_cast<int32_t>(y)) *
                            static_cast<size_t>(dc->stride);
}

// The part that libpng may leave by longjmp: nothing here has a destructor,
// and what must survive the jump goes into *out, never into a local.
bool decode_png(png_structp png, png_infop info, FILE *file, PngDecoding *out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // Fuzz builds only: chunks and zlib streams are taken whatever their
    // checksums say, so that mutated files reach the decoding instead of
    // all stopping at a CRC.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    // libpng's own size limit would refuse large images as damaged ones;
    // the context's limits are checked below instead, before anything
    // image-sized is allocated.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    skip_chunks_without_pixels(png);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    out->header_read = true;
    out->width = width;
    out->height = height;
    out->bit_depth = png_get_bit_depth(png, info);
    out->colour_type = png_get_color_type(png, info);
    out->interlaced = png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7;
    if (width > GX_MAX_DIMENSION || height > GX_MAX_DIMENSION) {
        out->code = GX_ERR_NO_MEMORY;
        return false;
    }
    request_bgr8(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != 3)
        return false;

    out->dc = gx_bmp_create(static_cast<int32_t>(width), static_cast<int32_t>(height), 24, 0);
    if (out->dc == nullptr) {
        out->code = GX_ERR_NO_MEMORY;
        return false;
    }
    // Each pass of an interlaced image adds its pixels to the rows read so
    // far, so the rows go straight into the context.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, row_of(out->dc, y), nullptr);
    // Checks the rest of the file up to its end chunk.
    png_read_end(png, nullptr);
    return true;
}

// The sizes the header announces, judged before libpng reads it: on 32-bit
// processors libpng refuses widths too large for its row arithmetic as a
// damaged header, and an image over the context's limits should fail the
// same way everywhere.
// A header that is not whole and intact is left to libpng to refuse.
bool declares_oversized_image(FILE *file)
{
    png_byte head[gx_png_host::kHeaderBytes];
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    std::rewind(file);
    png_uint_32 width = 0, height = 0;
    if (!gx_png_host::declared_size(head, got, width, height))
        return false;
    last.header_read = true;
    last.width = width;
    last.height = height;
    last.bit_depth = head[24];
    last.colour_type = head[25];
    last.interlaced = head[28] != 0;
    return width > GX_MAX_DIMENSION || height > GX_MAX_DIMENSION;
}

// Keeps what the decoding saw for last_reading.
void keep_reading(const PngDecoding &decoding)
{
    if (decoding.header_read) {
        last.header_read = true;
        last.width = decoding.width;
        last.height = decoding.height;
        last.bit_depth = decoding.bit_depth;
        last.colour_type = decoding.colour_type;
        last.interlaced = decoding.interlaced;
    }
    for (int i = 0; i < decoding.warning_count; ++i)
        last.warnings.emplace_back(decoding.warnings[i]);
    last.stopped = decoding.stopped;
}

} // namespace

namespace gx_png_host {

const PngReading &last_reading()
{
    return last;
}

void forget_reading()
{
    last = PngReading{};
}

// The signature, then the IHDR chunk: length, type, 13 bytes of data (width
// and height first), CRC of type and data.
bool declared_size(const unsigned char *head, std::size_t size, std::uint32_t &width,
                   std::uint32_t &height)
{
    if (size < kHeaderBytes || png_sig_cmp(head, 0, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0 ||
        crc32(crc32(0, nullptr, 0), head + 12, 4 + 13) != png_get_uint_32(head + 29))
        return false;
    width = png_get_uint_32(head + 16);
    height = png_get_uint_32(head + 20);
    return true;
}

} // namespace gx_png_host

extern "C" {

gx_dc *gx_png_open(const char *path)
{
    last = gx_png_host::PngReading{};
    FILE *file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr) {
        gx_error_code = GX_ERR_FILE_OPEN;
        return nullptr;
    }
    last.opened = true;
    if (declares_oversized_image(file)) {
        std::fclose(file);
        last.oversized = true;
        gx_error_code = GX_ERR_NO_MEMORY;
        return nullptr;
    }
    PngDecoding result;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &result, on_png_error, on_png_warning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr)
        result.code = GX_ERR_NO_MEMORY; // libpng could not make its records
    const bool ok = info != nullptr && decode_png(png, info, file, &result);
    keep_reading(result);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    if (ok)
        return result.dc;
    gx_bmp_close(result.dc);
    gx_error_code = result.code;
    return nullptr;
}

gx_dc *gx_png_create(int width, int height)
{
    return gx_bmp_create(width, height, 24, 0);
}

void gx_png_close(gx_dc *dc)
{
    gx_bmp_close(dc);
}

} // extern "C"
