// jpeg_compress.h - JPEG files made in memory by libjpeg's compressor, in
// the forms a decoder meets: gray or colour, any stored colour space
// (cjpeg cannot write CMYK or YCCK; this can), progressive, arithmetic
// coded, with restart markers, other sampling factors.
#ifndef TESTS_GX_PHOTOFILE_JPEG_COMPRESS_H
#define TESTS_GX_PHOTOFILE_JPEG_COMPRESS_H

#include "tests/gx/photofile/sample_image.h"

namespace gxtest {

// How the picture is stored. Spaces are libjpeg's J_COLOR_SPACE values.
struct jpeg_form {
    int stored_space;
    bool progressive = false;
    bool arithmetic = false;
    int restart_rows = 0;  // a restart marker every this many MCU rows; 0: none
    int luma_sampling = 0; // both factors of the first component; 0: libjpeg's default
    int quality = 75;
};

// The JPEG file of image, whose samples are in in_space (as many channels
// as the image has). libjpeg ends the program if it cannot compress.
bytes compress_with_libjpeg(const sample_image &image, int in_space, const jpeg_form &form);

} // namespace gxtest

#endif // TESTS_GX_PHOTOFILE_JPEG_COMPRESS_H
