// jpeg_writer.h - JPEG files made in memory by libjpeg's compressor, in the
// forms a decoder meets: gray or colour, any stored colour space (cjpeg
// cannot write CMYK or YCCK; this can), progressive, arithmetic coded, with
// restart markers, other sampling factors.
#ifndef TOOLS_IMAGE_WRITERS_JPEG_WRITER_H
#define TOOLS_IMAGE_WRITERS_JPEG_WRITER_H

#include "tools/image_writers/sample_image.h"

namespace image_writers {

// How the picture is stored. Spaces are libjpeg's J_COLOR_SPACE values.
struct JpegForm {
    int stored_space = -1; // -1: libjpeg's default for the input's space
    bool progressive = false;
    bool arithmetic = false;
    int restart_rows = 0;  // a restart marker every this many MCU rows; 0: none
    int luma_sampling = 0; // both factors of the first component; 0: libjpeg's default
    int quality = 75;
    int scans = 0; // progressive in exactly this many scans (1 to 694); 0: libjpeg's script
};

// The JPEG file of image, whose samples are in in_space (as many channels
// as the image has). libjpeg ends the program if it cannot compress.
Bytes jpeg_file(const SampleImage &image, int in_space, const JpegForm &form);

} // namespace image_writers

#endif // TOOLS_IMAGE_WRITERS_JPEG_WRITER_H
