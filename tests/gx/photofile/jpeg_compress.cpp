/*
 * Compresses a sample image into an in-memory JPEG file with libjpeg. It applies the stored colour
 * space, quality, first-component sampling, arithmetic coding, restart interval and progression
 * from a jpeg_form. It returns the finished bytes.
 */
#include "tests/gx/photofile/jpeg_compress.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace gxtest {

bytes compress_with_libjpeg(const sample_image &image, int in_space, const jpeg_form &form)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error); // a fixture: libjpeg exits on error
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = image.channels;
    cinfo.in_color_space = static_cast<J_COLOR_SPACE>(in_space);
    // jpeg_set_defaults reads in_color_space and input_components, so both are set first.
    // jpeg_set_colorspace then rewrites comp_info, which is why the sampling override comes after
    // it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, static_cast<J_COLOR_SPACE>(form.stored_space));
    jpeg_set_quality(&cinfo, form.quality, TRUE);
    if (form.luma_sampling != 0) {
        cinfo.comp_info[0].h_samp_factor = form.luma_sampling;
        cinfo.comp_info[0].v_samp_factor = form.luma_sampling;
    }
    cinfo.arith_code = form.arithmetic ? TRUE : FALSE;
    cinfo.restart_in_rows = form.restart_rows;
    if (form.progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t row_bytes = static_cast<size_t>(image.width) * image.channels;
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg only reads the rows it is given.
        JSAMPROW row = const_cast<JSAMPROW>(image.samples.data() + cinfo.next_scanline * row_bytes);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The buffer that jpeg_mem_dest allocated outlives jpeg_destroy_compress. It is copied out and
    // only then released with free.
    bytes file(buffer, buffer + size);
    std::free(buffer);
    return file;
}

} // namespace gxtest
