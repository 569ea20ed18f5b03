// A JPEG file decoded to its end by libjpeg, with its warnings collected.
//
// The discipline of the device's JPEG reader: one frame holds the setjmp,
// and nothing in it or below it while libjpeg runs has a destructor, so the
// warnings go into a fixed table inside the error record and become strings
// only after the decoder is gone.
#include "tools/picture_facts/facts_readers.h"

#include "gx/dibfile/pixel_layout.h"
#include "gx/photofile/photofile.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h> // the codes of its messages

namespace picture_facts {

namespace {

constexpr int kMaxWarnings = 8; // distinct ones kept; more say nothing new

struct ErrorRecord {
    jpeg_error_mgr manager; // first: the decoder's err points here
    std::jmp_buf jump;
    char warnings[kMaxWarnings][JMSG_LENGTH_MAX];
    int warning_count;
    bool ended_early;
    JDIMENSION ended_at_row; // the first row libjpeg had no data for
    int ended_in_scan;
    bool multiple_scans;
};

ErrorRecord &record_of(j_common_ptr cinfo)
{
    return *reinterpret_cast<ErrorRecord *>(cinfo->err);
}

void leave(j_common_ptr cinfo)
{
    std::longjmp(record_of(cinfo).jump, 1);
}

// Warnings (level -1) are kept, each once; trace messages are dropped.
void keep_warning(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    ErrorRecord &record = record_of(cinfo);
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    if (cinfo->err->msg_code == JWRN_JPEG_EOF && !record.ended_early) {
        auto *decoder = reinterpret_cast<j_decompress_ptr>(cinfo);
        record.ended_early = true;
        record.multiple_scans = jpeg_has_multiple_scans(decoder) != 0;
        record.ended_in_scan = decoder->input_scan_number;
        record.ended_at_row =
            decoder->input_iMCU_row * static_cast<JDIMENSION>(decoder->max_v_samp_factor * DCTSIZE);
    }
    // Once the file has ended, the decoder meets the end marker libjpeg puts
    // in place of the missing data and says so: the same cause, said once.
    if (record.ended_early && cinfo->err->msg_code == JWRN_HIT_MARKER)
        return;
    for (int i = 0; i < record.warning_count; ++i)
        if (std::strcmp(record.warnings[i], text) == 0)
            return;
    if (record.warning_count < kMaxWarnings)
        std::memcpy(record.warnings[record.warning_count++], text, sizeof text);
}

// The device's reader stops at the same number of scans: past it there is
// nothing the device shows to check.
void stop_at_scan_limit(j_common_ptr cinfo)
{
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > GX_JPEG_MAX_SCANS)
        leave(cinfo);
}

// Decodes the whole file; false when libjpeg gave up (the device's reader
// refuses such a file and says so itself).
bool decode(std::FILE *file, jpeg_decompress_struct *cinfo, ErrorRecord *error,
            jpeg_progress_mgr *progress)
{
    cinfo->err = jpeg_std_error(&error->manager);
    error->manager.error_exit = leave;
    error->manager.emit_message = keep_warning;
    if (setjmp(error->jump) != 0) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    cinfo->mem->max_memory_to_use = GX_JPEG_MAX_DECODER_BYTES;
    progress->progress_monitor = stop_at_scan_limit;
    cinfo->progress = progress;
    jpeg_stdio_src(cinfo, file);
    (void)jpeg_read_header(cinfo, TRUE);
    dibfile::PixelLayout layout{};
    if (!dibfile::compute_layout(cinfo->image_width, cinfo->image_height, 8, layout)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    // Only the data is of interest, not the look: the cheapest decoding.
    cinfo->dct_method = JDCT_IFAST;
    cinfo->do_fancy_upsampling = FALSE;
    jpeg_start_decompress(cinfo);
    JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
        cinfo->output_width * static_cast<JDIMENSION>(cinfo->output_components), 1);
    while (cinfo->output_scanline < cinfo->output_height)
        (void)jpeg_read_scanlines(cinfo, row, 1);
    (void)jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return true;
}

} // namespace

void examine_jpeg(std::FILE *file, PictureFacts &facts)
{
    jpeg_decompress_struct cinfo;
    ErrorRecord error{};
    jpeg_progress_mgr progress{};
    const bool decoded = decode(file, &cinfo, &error, &progress);
    for (int i = 0; i < error.warning_count; ++i)
        facts.warnings.emplace_back(error.warnings[i]);
    if (!decoded)
        return;
    facts.rows = static_cast<int>(cinfo.image_height);
    if (!error.ended_early)
        return;
    facts.ended_early = true;
    if (error.multiple_scans) {
        facts.ended_in_scan = error.ended_in_scan;
    } else {
        const JDIMENSION reached = std::min<JDIMENSION>(error.ended_at_row, cinfo.image_height);
        facts.rows_missing = static_cast<int>(cinfo.image_height - reached);
    }
}

} // namespace picture_facts
