// The facts of a JPEG file from its headers, read by libjpeg's
// jpeg_read_header. libjpeg reports a fatal error by calling error_exit,
// which must not return: it long-jumps back to the setjmp in read_header,
// a frame that holds nothing with a destructor. Messages are not printed:
// the library's reader has already said what it had to about the file.
#include "tools/gxtool/file_facts.h"

#include <jpeglib.h>

#include <csetjmp>

namespace gxtool {

namespace {

struct ErrorRecord {
    jpeg_error_mgr manager; // first, so that libjpeg's pointer is ours too
    jmp_buf jump;
};

void on_error_exit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<ErrorRecord *>(cinfo->err)->jump, 1);
}
void on_output_message(j_common_ptr)
{
}

// Reads the headers up to the first scan; false when libjpeg failed.
bool read_header(jpeg_decompress_struct *cinfo, ErrorRecord *error, FILE *file)
{
    if (setjmp(error->jump))
        return false;
    jpeg_stdio_src(cinfo, file);
    jpeg_read_header(cinfo, TRUE);
    return true;
}

// libjpeg does not keep which start-of-frame marker it met, so the process
// is told from what it implies: a progressive one, a sequential one with
// arithmetic coding or other than 8-bit samples (extended), else baseline
// (sequential, Huffman-coded, 8-bit).
const char *process_name(const jpeg_decompress_struct &cinfo)
{
    if (cinfo.progressive_mode)
        return "progressive";
    if (cinfo.arith_code || cinfo.data_precision != 8)
        return "extended";
    return "baseline";
}

const char *colour_space_name(J_COLOR_SPACE space)
{
    switch (space) {
    case JCS_GRAYSCALE:
        return "gray";
    case JCS_YCbCr:
        return "YCbCr";
    case JCS_RGB:
        return "RGB";
    case JCS_CMYK:
        return "CMYK";
    case JCS_YCCK:
        return "YCCK";
    default:
        return "unknown";
    }
}

} // namespace

void print_jpeg_facts(FILE *file)
{
    jpeg_decompress_struct cinfo;
    ErrorRecord error;
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = on_error_exit;
    error.manager.output_message = on_output_message;
    jpeg_create_decompress(&cinfo);
    if (read_header(&cinfo, &error, file))
        std::printf("jpeg_process: %s\njpeg_components: %d\njpeg_colour_space: %s\n",
                    process_name(cinfo), cinfo.num_components,
                    colour_space_name(cinfo.jpeg_color_space));
    jpeg_destroy_decompress(&cinfo);
}

} // namespace gxtool
