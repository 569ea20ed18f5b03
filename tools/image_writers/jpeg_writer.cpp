// jpeg_writer.cpp - libjpeg's compressor writing into memory.
#include "tools/image_writers/jpeg_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace image_writers {

namespace {

// A progressive script of exactly count scans: the DC coefficients of all
// components in one scan, then the AC coefficients of the first component
// one at a time, each sent in up to 11 scans by successive approximation
// (a first scan of the bits from Al up, then one refinement scan per bit).
std::vector<jpeg_scan_info> progressive_script(int components, int count)
{
    constexpr int kMostScansPerCoefficient = 11; // Al of 10 at most
    std::vector<jpeg_scan_info> scans;
    jpeg_scan_info dc{};
    dc.comps_in_scan = components;
    for (int c = 0; c < components; ++c)
        dc.component_index[c] = c;
    scans.push_back(dc);
    for (int k = 1; k < 64 && static_cast<int>(scans.size()) < count; ++k) {
        const int own = std::min(kMostScansPerCoefficient, count - static_cast<int>(scans.size()));
        jpeg_scan_info ac{};
        ac.comps_in_scan = 1;
        ac.Ss = ac.Se = k;
        ac.Al = own - 1;
        scans.push_back(ac);
        for (int bit = own - 1; bit > 0; --bit) {
            ac.Ah = bit;
            ac.Al = bit - 1;
            scans.push_back(ac);
        }
    }
    if (static_cast<int>(scans.size()) != count)
        std::abort(); // more scans than this script can make
    return scans;
}

} // namespace

Bytes jpeg_file(const SampleImage &image, int in_space, const JpegForm &form)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error); // a writer of test inputs: libjpeg exits on error
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    cinfo.input_components = image.channels;
    cinfo.in_color_space = static_cast<J_COLOR_SPACE>(in_space);
    jpeg_set_defaults(&cinfo);
    if (form.stored_space >= 0)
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
    // Lives until the compression ends: libjpeg reads it while it writes.
    std::vector<jpeg_scan_info> script;
    if (form.scans > 0) {
        script = progressive_script(cinfo.num_components, form.scans);
        cinfo.scan_info = script.data();
        cinfo.num_scans = form.scans;
    }
    jpeg_start_compress(&cinfo, TRUE);
    const size_t row_bytes = static_cast<size_t>(image.width) * image.channels;
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg only reads the rows it is given.
        JSAMPROW row = const_cast<JSAMPROW>(image.samples.data() + cinfo.next_scanline * row_bytes);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes file(buffer, buffer + size);
    std::free(buffer);
    return file;
}

} // namespace image_writers
