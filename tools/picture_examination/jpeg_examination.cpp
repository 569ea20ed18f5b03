// A JPEG file in one libjpeg pass: its header's facts and, when asked, the
// whole file decoded with the device reader's settings (the same memory
// limit, scan limit and palette output), its warnings collected, where it
// ends, and why the reader refused it.
//
// The discipline of the device's JPEG reader: one frame holds the setjmp,
// and nothing in it or below it while libjpeg runs has a destructor, so
// everything libjpeg says goes into fixed tables inside the error record
// and becomes strings only after the decoder is gone.
#include "tools/picture_examination/format_steps.h"

#include "gx/core/gx_core.h"
#include "gx/dibfile/pixel_layout.h"
#include "gx/photofile/photofile.h"
#include "tools/image_loader/image_loader.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include <jpeglib.h>
#include <jerror.h> // the codes of its messages

namespace picture_examination {

namespace {

constexpr int kMaxWarnings = 8; // distinct ones kept; more say nothing new
constexpr int kQuantisedColours = 128; // as the device's reader asks

struct Pass {
    jpeg_error_mgr manager; // first: the decoder's err points here
    std::jmp_buf jump;
    char warnings[kMaxWarnings][JMSG_LENGTH_MAX];
    int warning_count;
    char fatal[JMSG_LENGTH_MAX]; // libjpeg's error, when it gave up
    int fatal_code;
    // The header.
    bool header_read;
    JDIMENSION width, height;
    int components;
    J_COLOR_SPACE colour_space;
    bool progressive, arithmetic;
    int precision;
    std::uint64_t memory_needed; // libjpeg's whole-picture buffers for the reader
    // The decoding.
    bool size_refused, colour_refused, too_many_scans, decoded;
    bool ended_early;
    JDIMENSION ended_at_row; // the first row libjpeg had no data for
    int ended_in_scan;
    bool multiple_scans;
};

Pass &pass_of(j_common_ptr cinfo)
{
    return *reinterpret_cast<Pass *>(cinfo->err);
}

void leave(j_common_ptr cinfo)
{
    Pass &pass = pass_of(cinfo);
    (*cinfo->err->format_message)(cinfo, pass.fatal);
    pass.fatal_code = cinfo->err->msg_code;
    std::longjmp(pass.jump, 1);
}

// Warnings (level -1) are kept, each once; trace messages are dropped.
void keep_warning(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    Pass &pass = pass_of(cinfo);
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    if (cinfo->err->msg_code == JWRN_JPEG_EOF && !pass.ended_early) {
        auto *decoder = reinterpret_cast<j_decompress_ptr>(cinfo);
        pass.ended_early = true;
        pass.ended_in_scan = decoder->input_scan_number;
        pass.ended_at_row =
            decoder->input_iMCU_row * static_cast<JDIMENSION>(decoder->max_v_samp_factor * DCTSIZE);
    }
    // Once the file has ended, the decoder meets the end marker libjpeg puts
    // in place of the missing data and says so: the same cause, said once.
    if (pass.ended_early && cinfo->err->msg_code == JWRN_HIT_MARKER)
        return;
    for (int i = 0; i < pass.warning_count; ++i)
        if (std::strcmp(pass.warnings[i], text) == 0)
            return;
    if (pass.warning_count < kMaxWarnings)
        std::memcpy(pass.warnings[pass.warning_count++], text, sizeof text);
}

// The device's reader stops at the same scan: past it there is nothing the
// device shows.
void stop_at_scan_limit(j_common_ptr cinfo)
{
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number <= GX_JPEG_MAX_SCANS)
        return;
    pass_of(cinfo).too_many_scans = true;
    std::longjmp(pass_of(cinfo).jump, 1);
}

// What libjpeg keeps of the whole picture for the reader's output: the
// coefficients of a file of several scans (2 bytes a sample, in whole
// blocks), and the colour-converted picture (3 bytes a pixel) that two-pass
// quantisation reads twice.
std::uint64_t whole_picture_bytes(j_decompress_ptr cinfo)
{
    std::uint64_t bytes = 0;
    if (jpeg_has_multiple_scans(cinfo))
        for (int i = 0; i < cinfo->num_components; ++i) {
            const jpeg_component_info &c = cinfo->comp_info[i];
            const std::uint64_t across = (c.width_in_blocks + c.h_samp_factor - 1) /
                                         static_cast<unsigned>(c.h_samp_factor) * c.h_samp_factor;
            const std::uint64_t down = (c.height_in_blocks + c.v_samp_factor - 1) /
                                       static_cast<unsigned>(c.v_samp_factor) * c.v_samp_factor;
            bytes += across * down * DCTSIZE2 * sizeof(JCOEF);
        }
    if (cinfo->jpeg_color_space != JCS_GRAYSCALE)
        bytes += 3ull * cinfo->image_width * cinfo->image_height;
    return bytes;
}

void keep_header(j_decompress_ptr cinfo, Pass *pass)
{
    pass->header_read = true;
    pass->width = cinfo->image_width;
    pass->height = cinfo->image_height;
    pass->components = cinfo->num_components;
    pass->colour_space = cinfo->jpeg_color_space;
    pass->progressive = cinfo->progressive_mode != 0;
    pass->arithmetic = cinfo->arith_code != 0;
    pass->precision = cinfo->data_precision;
    // Asked here, where libjpeg allows it: not while the header is read.
    pass->multiple_scans = jpeg_has_multiple_scans(cinfo) != 0;
    pass->memory_needed = whole_picture_bytes(cinfo);
}

// Reads the header and, when whole, decodes the file to its end as the
// device's reader does. cinfo is destroyed on every way out.
void run(std::FILE *file, jpeg_decompress_struct *cinfo, Pass *pass, jpeg_progress_mgr *progress,
         bool whole)
{
    cinfo->err = jpeg_std_error(&pass->manager);
    pass->manager.error_exit = leave;
    pass->manager.emit_message = keep_warning;
    if (setjmp(pass->jump) != 0) {
        jpeg_destroy_decompress(cinfo);
        return;
    }
    jpeg_create_decompress(cinfo);
    cinfo->mem->max_memory_to_use = GX_JPEG_MAX_DECODER_BYTES;
    progress->progress_monitor = stop_at_scan_limit;
    cinfo->progress = progress;
    jpeg_stdio_src(cinfo, file);
    (void)jpeg_read_header(cinfo, TRUE);
    keep_header(cinfo, pass);
    dibfile::PixelLayout layout{};
    if (!dibfile::compute_layout(cinfo->image_width, cinfo->image_height, 8, layout))
        pass->size_refused = true;
    else if (cinfo->jpeg_color_space != JCS_GRAYSCALE && cinfo->out_color_space != JCS_RGB)
        pass->colour_refused = true;
    if (!whole || pass->size_refused || pass->colour_refused) {
        jpeg_destroy_decompress(cinfo);
        return;
    }
    if (cinfo->jpeg_color_space != JCS_GRAYSCALE) {
        cinfo->quantize_colors = TRUE;
        cinfo->desired_number_of_colors = kQuantisedColours;
    }
    jpeg_start_decompress(cinfo);
    JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
        cinfo->output_width * static_cast<JDIMENSION>(cinfo->output_components), 1);
    while (cinfo->output_scanline < cinfo->output_height)
        (void)jpeg_read_scanlines(cinfo, row, 1);
    (void)jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    pass->decoded = true;
}

// libjpeg does not keep which start-of-frame marker it met, so the process
// is told from what it implies: a progressive one, a sequential one with
// arithmetic coding or other than 8-bit samples (extended), else baseline.
const char *process_name(const Pass &pass)
{
    if (pass.progressive)
        return "progressive";
    if (pass.arithmetic || pass.precision != 8)
        return "extended";
    return "baseline";
}

// The stored colour space's name; "unknown" for one libjpeg does not name.
const char *colour_space_name(J_COLOR_SPACE space)
{
    return image_loader::jpeg_space_name(space, "unknown");
}

const char kEnded[] = "Premature end of JPEG file";

std::string end_problem(const Examination &ex)
{
    std::string text = std::string("the file ends before its picture data does (libjpeg: \"") +
                       kEnded + "\")";
    if (ex.ended_in_scan > 1)
        return text + ": it stops in scan " + std::to_string(ex.ended_in_scan) +
               ", and the device shows the picture without the detail of the scans that are "
               "missing";
    if (ex.rows_missing > 0)
        return text + ": the bottom " + std::to_string(ex.rows_missing) + " of its " +
               rows_text(ex.rows) + " are missing, and the device shows them grey";
    return text + ": the device shows the missing part grey";
}

std::string refusal_cause(const Pass &pass, const Examination &ex)
{
    if (pass.too_many_scans)
        return "it has more than " + std::to_string(GX_JPEG_MAX_SCANS) +
               " scans, the most the reader takes: save it as baseline, or progressive with "
               "the encoder's usual scans";
    if (pass.colour_refused)
        return std::string("its colour space is ") + colour_space_name(pass.colour_space) +
               ", which the reader does not take: save it as RGB (YCbCr) or gray";
    if (pass.size_refused)
        return "its size " + std::to_string(pass.width) + " x " + std::to_string(pass.height) +
               " is beyond the reader's limits (" + std::to_string(GX_MAX_DIMENSION) +
               " pixels a side, " + mebibytes(GX_MAX_PIXEL_BYTES) + " of pixels): make it smaller";
    if (pass.fatal_code == JERR_NO_BACKING_STORE || pass.fatal_code == JERR_OUT_OF_MEMORY)
        return "its decoding needs about " + mebibytes(pass.memory_needed) +
               " of memory for the whole picture, more than the reader's limit of " +
               mebibytes(static_cast<std::uint64_t>(GX_JPEG_MAX_DECODER_BYTES)) +
               (pass.progressive ? ": make it smaller, or save it as baseline"
                                 : ": make it smaller");
    if (pass.ended_early && !pass.decoded)
        return "the file ends after " + std::to_string(ex.file_bytes) +
               " bytes, before its picture data (libjpeg: \"" + pass.fatal + "\")";
    if (pass.fatal[0] != '\0')
        return std::string("libjpeg says \"") + pass.fatal + "\"";
    return "";
}

} // namespace

void examine_jpeg(int fd, bool whole, Examination &ex)
{
    const int copy = dup(fd);
    std::FILE *file = copy >= 0 ? fdopen(copy, "rb") : nullptr;
    if (file == nullptr) {
        if (copy >= 0)
            close(copy);
        return;
    }
    std::rewind(file);
    jpeg_decompress_struct cinfo;
    Pass pass{};
    jpeg_progress_mgr progress{};
    run(file, &cinfo, &pass, &progress, whole);
    std::fclose(file);

    if (pass.header_read) {
        ex.has_size = true;
        ex.width = pass.width;
        ex.height = pass.height;
        ex.facts.push_back({"jpeg_process", process_name(pass)});
        ex.facts.push_back({"jpeg_components", std::to_string(pass.components)});
        ex.facts.push_back({"jpeg_colour_space", colour_space_name(pass.colour_space)});
    }
    // The early end of a picture that loaded is told with what it costs.
    for (int i = 0; i < pass.warning_count; ++i)
        if (!(ex.loaded && pass.ended_early && std::strcmp(pass.warnings[i], kEnded) == 0))
            ex.warnings.emplace_back(pass.warnings[i]);
    if (!ex.loaded) {
        if (ex.cause.empty())
            ex.cause = refusal_cause(pass, ex);
        return;
    }
    ex.rows = static_cast<int>(pass.height);
    if (pass.ended_early) {
        ex.ended_early = true;
        if (pass.multiple_scans)
            ex.ended_in_scan = pass.ended_in_scan;
        else
            ex.rows_missing = static_cast<int>(
                pass.height - std::min<JDIMENSION>(pass.ended_at_row, pass.height));
        ex.problems.push_back(end_problem(ex));
    }
    for (const std::string &warning : ex.warnings)
        ex.problems.push_back("libjpeg warns \"" + warning +
                              "\": the device shows what libjpeg makes of the damaged data");
}

} // namespace picture_examination
