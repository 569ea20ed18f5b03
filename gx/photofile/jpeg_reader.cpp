// gx_jpg_open: JPEG files into 8-bit palette contexts.
//
// The load runs in one frame, decode_file, that holds the setjmp: libjpeg's
// fatal errors come back there through ima_jpeg_error_exit, and the context
// and file that the failure path releases are volatile so that their values
// survive the long jump. Neither that frame nor the helpers it calls while
// libjpeg may fail hold anything with a destructor. The steps are the usual
// ones of libjpeg: header, output settings, start (which for a quantised
// image also runs the pass that chooses the colours), then one scanline at a
// time into the context, from the last buffer row up, since contexts keep
// their rows bottom-up.
#include "gx/core/gx_core.h"
#include "gx/dibfile/dibfile.h"
#include "gx/dibfile/pixel_layout.h"
#include "gx/dibfile/regular_file.h"
#include "gx/photofile/jpeg_error.h"
#include "gx/photofile/photofile.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using photofile::JpegErrorRecord;

namespace {

// Colours of a quantised image; grayscale images keep all 256 levels.
constexpr int kQuantisedColours = 128;
constexpr int32_t kGrayLevels = 256;

// The fatal error of a file with more than GX_JPEG_MAX_SCANS scans, raised
// through the error manager like libjpeg's own, from its add-on table.
constexpr int kTooManyScans = 1000;
const char *const kAddonMessages[] = {"Too many scans: more than %d"};

// libjpeg's progress hook. While it takes in a file's scans, libjpeg calls
// it before each step of input (a row of blocks, or the markers up to the
// next scan), so it sees each new start-of-scan marker before that scan is
// decoded. The scan past the limit ends the load there: libjpeg decodes
// every scan over the whole picture, so a small file of many (even empty)
// scans would otherwise cost seconds.
void refuse_excess_scans(j_common_ptr cinfo)
{
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number <= GX_JPEG_MAX_SCANS)
        return;
    cinfo->err->msg_code = kTooManyScans;
    cinfo->err->msg_parm.i[0] = GX_JPEG_MAX_SCANS;
    (*cinfo->err->error_exit)(cinfo);
}

// The release of a JPEG context: palette, pixel buffer, record.
void release_dc(gx_dc *dc)
{
    if (dc == nullptr)
        return;
    std::free(dc->palette);
    std::free(dc->pixels);
    std::free(dc);
}

// The common failure step: stores code, releases dc, closes file.
void set_error_code(gx_dc *dc, FILE *file, int code)
{
    gx_error_code = code;
    release_dc(dc);
    if (file != nullptr)
        std::fclose(file);
}

// Ends a failed load once the decoder exists: context and file first, then
// the decoder with everything it allocated.
gx_dc *abandon(j_decompress_ptr cinfo, gx_dc *dc, FILE *file, int code)
{
    set_error_code(dc, file, code);
    jpeg_destroy_decompress(cinfo);
    return nullptr;
}

// The declared size must make a context within the limits of dibfile.h at
// one byte per pixel; checked before libjpeg sizes its own image buffers.
bool fits_context_limits(j_decompress_ptr cinfo)
{
    dibfile::PixelLayout layout{};
    return dibfile::compute_layout(cinfo->image_width, cinfo->image_height, 8, layout);
}

// Asks libjpeg for one palette index per pixel: gray levels as they are for
// a grayscale file, colours quantised from RGB for any other. libjpeg turns
// only YCbCr and RGB files into RGB; CMYK, YCCK and unknown colour spaces
// cannot be quantised into an RGB palette, so they are refused (false).
bool request_palette_output(j_decompress_ptr cinfo)
{
    if (cinfo->jpeg_color_space == JCS_GRAYSCALE)
        return true;
    if (cinfo->out_color_space != JCS_RGB)
        return false;
    cinfo->quantize_colors = TRUE;
    cinfo->desired_number_of_colors = kQuantisedColours;
    return true;
}

void set_palette_entry(gx_dc *dc, int32_t index, JSAMPLE red, JSAMPLE green, JSAMPLE blue)
{
    uint8_t *entry = dc->palette + 4 * index;
    entry[0] = blue;
    entry[1] = green;
    entry[2] = red;
    entry[3] = 0;
}

// Builds the 8-bit context in record and fills its palette from the
// decoder: the gray ramp, or libjpeg's colour map (rows red, green, blue),
// copied now because jpeg_finish_decompress frees it. Returns null when
// gx_given_bmp_mastering failed; it has then released record and stored
// its code.
gx_dc *build_context(j_decompress_ptr cinfo, gx_dc *record)
{
    const bool gray = cinfo->jpeg_color_space == JCS_GRAYSCALE;
    const int32_t colours = gray ? kGrayLevels : cinfo->actual_number_of_colors;
    gx_dc *dc = gx_given_bmp_mastering(record, static_cast<int32_t>(cinfo->image_width),
                                       static_cast<int32_t>(cinfo->image_height),
                                       cinfo->output_components * 8, colours);
    if (dc == nullptr)
        return nullptr;
    for (int32_t i = 0; i < colours; ++i) {
        if (gray)
            set_palette_entry(dc, i, static_cast<JSAMPLE>(i), static_cast<JSAMPLE>(i),
                              static_cast<JSAMPLE>(i));
        else
            set_palette_entry(dc, i, cinfo->colormap[0][i], cinfo->colormap[1][i],
                              cinfo->colormap[2][i]);
    }
    dc->kind = GX_KIND_JPEG;
    dc->release = release_dc;
    return dc;
}

// Reads the scanlines into the context, the first into the last buffer row
// (the top of the image). At most one row's width is copied from a
// scanline, and the destination never moves before the buffer's first row.
void copy_scanlines(j_decompress_ptr cinfo, gx_dc *dc)
{
    const JDIMENSION row_samples = cinfo->output_width * cinfo->output_components;
    JSAMPARRAY scanline = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo),
                                                      JPOOL_IMAGE, row_samples, 1);
    const size_t copied = std::min<size_t>(row_samples, static_cast<size_t>(dc->width));
    uint8_t *destination = dc->pixels + static_cast<size_t>(dc->stride) * (dc->height - 1);
    int32_t rows_left = dc->height - 1;
    while (cinfo->output_scanline < cinfo->output_height) {
        if (copied == row_samples) {
            // The scanline fits the row exactly: libjpeg writes it there.
            JSAMPROW row = destination;
            (void)jpeg_read_scanlines(cinfo, &row, 1);
        } else {
            (void)jpeg_read_scanlines(cinfo, scanline, 1);
            std::memcpy(destination, scanline[0], copied);
        }
        if (--rows_left >= 0)
            destination -= dc->stride;
    }
}

// The whole decoding of an open file into record. Every way out releases
// the decoder and closes the file; record is released on failure (by this
// function or by gx_given_bmp_mastering) and becomes the result on success.
gx_dc *decode_file(j_decompress_ptr cinfo, JpegErrorRecord *error, jpeg_progress_mgr *progress,
                   gx_dc *record, FILE *opened)
{
    gx_dc *volatile context = record;
    FILE *volatile file = opened;

    cinfo->err = jpeg_std_error(&error->manager);
    error->manager.error_exit = ima_jpeg_error_exit;
    error->manager.addon_message_table = kAddonMessages;
    error->manager.first_addon_message = kTooManyScans;
    error->manager.last_addon_message = kTooManyScans;
    if (setjmp(error->jump) != 0)
        return abandon(cinfo, context, file, GX_ERR_JPEG);

    // What the library's jpeg_create_decompress passes: the interface
    // version and the size of the structure as this build lays it out.
    jpeg_CreateDecompress(cinfo, JPEG_LIB_VERSION, sizeof(struct jpeg_decompress_struct));
    // libjpeg keeps a whole picture in memory for two-pass colour
    // quantisation (3 bytes a pixel) and for a progressive file (its
    // coefficients, 2 bytes a sample). Those buffers are held to
    // GX_JPEG_MAX_DECODER_BYTES: a picture that needs more fails when the
    // decoding starts, before they are allocated, as this libjpeg has no
    // backing store to fall back on.
    cinfo->mem->max_memory_to_use = GX_JPEG_MAX_DECODER_BYTES;
    progress->progress_monitor = refuse_excess_scans;
    cinfo->progress = progress;
    jpeg_stdio_src(cinfo, file);
    (void)jpeg_read_header(cinfo, TRUE);
    if (!fits_context_limits(cinfo))
        return abandon(cinfo, context, file, GX_ERR_NO_MEMORY);
    if (!request_palette_output(cinfo))
        return abandon(cinfo, context, file, GX_ERR_JPEG);
    jpeg_start_decompress(cinfo);
    // One palette index per pixel, or a scanline would not fit a row.
    if (cinfo->output_components != 1)
        return abandon(cinfo, context, file, GX_ERR_JPEG);

    context = build_context(cinfo, context);
    if (context == nullptr) {
        jpeg_destroy_decompress(cinfo);
        std::fclose(file);
        return nullptr;
    }
    copy_scanlines(cinfo, context);
    (void)jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    std::fclose(file);
    return context;
}

} // namespace

extern "C" {

gx_dc *gx_jpg_open(const char *path)
{
    auto *record = static_cast<gx_dc *>(std::calloc(1, sizeof(gx_dc)));
    if (record == nullptr) {
        set_error_code(nullptr, nullptr, GX_ERR_NO_MEMORY);
        return nullptr;
    }
    // Never waits: a name that holds no regular file (a FIFO, a directory,
    // a device) fails here at once.
    FILE *file = dibfile::open_regular_file(path);
    if (file == nullptr) {
        set_error_code(record, nullptr, GX_ERR_FILE_OPEN);
        return nullptr;
    }
    // Decoder state of this call only; plain C records, nothing to destroy
    // when a long jump passes.
    jpeg_decompress_struct cinfo;
    JpegErrorRecord error;
    jpeg_progress_mgr progress;
    return decode_file(&cinfo, &error, &progress, record, file);
}

void gx_jpg_close(gx_dc *dc)
{
    release_dc(dc);
}

} // extern "C"
