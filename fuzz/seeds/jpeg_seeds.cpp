// JPEG seeds: the JPEG tests' pattern pictures compressed by libjpeg in the
// forms the reader meets (gray and colour, baseline and progressive,
// subsampled, restart markers, arithmetic coding) and the colour spaces it
// refuses (CMYK, YCCK).
#include "fuzz/seeds/seeds.h"
#include "tools/image_writers/jpeg_writer.h"

#include <cstdio>
#include <jpeglib.h>

namespace seeds {

namespace {

struct JpegSeed {
    const char *name;
    int width, height, channels;
    J_COLOR_SPACE in_space;
    image_writers::JpegForm form;
};

} // namespace

void write_jpeg_seeds(const std::filesystem::path &folder)
{
    // Small and at low quality, so that the fuzzer's mutations land in
    // every part of the file.
    const JpegSeed jpeg_seeds[] = {
        {"gray-16x16.jpg", 16, 16, 1, JCS_GRAYSCALE, {JCS_GRAYSCALE, false, false, 0, 2, 50}},
        {"gray-progressive-17x9.jpg",
         17,
         9,
         1,
         JCS_GRAYSCALE,
         {JCS_GRAYSCALE, true, false, 0, 1, 50}},
        {"colour-16x16.jpg", 16, 16, 3, JCS_RGB, {JCS_YCbCr, false, false, 0, 2, 50}},
        {"colour-1x1.jpg", 1, 1, 3, JCS_RGB, {JCS_YCbCr, false, false, 0, 2, 50}},
        {"colour-444-13x7.jpg", 13, 7, 3, JCS_RGB, {JCS_YCbCr, false, false, 0, 1, 50}},
        {"colour-progressive-24x16.jpg", 24, 16, 3, JCS_RGB, {JCS_YCbCr, true, false, 0, 2, 50}},
        {"colour-restart-16x32.jpg", 16, 32, 3, JCS_RGB, {JCS_YCbCr, false, false, 1, 2, 50}},
        {"colour-arithmetic-16x16.jpg", 16, 16, 3, JCS_RGB, {JCS_YCbCr, false, true, 0, 2, 50}},
        {"colour-rgb-stored-8x8.jpg", 8, 8, 3, JCS_RGB, {JCS_RGB, false, false, 0, 1, 50}},
        {"cmyk-8x8.jpg", 8, 8, 4, JCS_CMYK, {JCS_CMYK, false, false, 0, 1, 50}},
        {"ycck-8x8.jpg", 8, 8, 4, JCS_CMYK, {JCS_YCCK, false, false, 0, 1, 50}},
    };
    for (const JpegSeed &seed : jpeg_seeds) {
        const image_writers::SampleImage image =
            image_writers::pattern_image(seed.width, seed.height, seed.channels);
        write_seed(folder, seed.name, image_writers::jpeg_file(image, seed.in_space, seed.form));
    }
}

} // namespace seeds
