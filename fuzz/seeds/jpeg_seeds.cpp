// JPEG seeds: the JPEG tests' pattern pictures compressed by libjpeg in the
// forms the reader meets (gray and colour, baseline and progressive,
// subsampled, restart markers, arithmetic coding) and the colour spaces it
// refuses (CMYK, YCCK).
#include "fuzz/seeds/seeds.h"
#include "tests/gx_jpeg/sample_image.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace seeds {

namespace {

struct JpegForm {
    const char *name;
    int width, height, channels;
    J_COLOR_SPACE in_space, stored_space;
    bool progressive = false;
    bool arithmetic = false;
    int restart_rows = 0;
    int luma_sampling = 2; // horizontal and vertical factor of the first component
};

bytes compress(const JpegForm &form)
{
    const gxtest::sample_image image = gxtest::pattern_image(form.width, form.height, form.channels);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error); // libjpeg ends the program on an error here
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = image.channels;
    cinfo.in_color_space = form.in_space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, form.stored_space);
    jpeg_set_quality(&cinfo, 50, TRUE);
    cinfo.comp_info[0].h_samp_factor = form.luma_sampling;
    cinfo.comp_info[0].v_samp_factor = form.luma_sampling;
    cinfo.arith_code = form.arithmetic ? TRUE : FALSE;
    cinfo.restart_in_rows = form.restart_rows;
    if (form.progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t row_bytes = static_cast<size_t>(image.width) * image.channels;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.samples.data() + cinfo.next_scanline * row_bytes);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    bytes file(buffer, buffer + size);
    std::free(buffer);
    return file;
}

} // namespace

void write_jpeg_seeds(const std::filesystem::path &folder)
{
    const JpegForm forms[] = {
        {"gray-16x16.jpg", 16, 16, 1, JCS_GRAYSCALE, JCS_GRAYSCALE},
        {"gray-progressive-17x9.jpg", 17, 9, 1, JCS_GRAYSCALE, JCS_GRAYSCALE, true, false, 0, 1},
        {"colour-16x16.jpg", 16, 16, 3, JCS_RGB, JCS_YCbCr},
        {"colour-1x1.jpg", 1, 1, 3, JCS_RGB, JCS_YCbCr},
        {"colour-444-13x7.jpg", 13, 7, 3, JCS_RGB, JCS_YCbCr, false, false, 0, 1},
        {"colour-progressive-24x16.jpg", 24, 16, 3, JCS_RGB, JCS_YCbCr, true},
        {"colour-restart-16x32.jpg", 16, 32, 3, JCS_RGB, JCS_YCbCr, false, false, 1},
        {"colour-arithmetic-16x16.jpg", 16, 16, 3, JCS_RGB, JCS_YCbCr, false, true},
        {"colour-rgb-stored-8x8.jpg", 8, 8, 3, JCS_RGB, JCS_RGB, false, false, 0, 1},
        {"cmyk-8x8.jpg", 8, 8, 4, JCS_CMYK, JCS_CMYK, false, false, 0, 1},
        {"ycck-8x8.jpg", 8, 8, 4, JCS_CMYK, JCS_YCCK, false, false, 0, 1},
    };
    for (const JpegForm &form : forms)
        write_seed(folder, form.name, compress(form));
}

} // namespace seeds
