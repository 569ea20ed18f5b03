// jpeg_tools.h - JPEG files for the tests, made and decoded by libjpeg's own
// programs (cjpeg, djpeg) and its compressor, and edited byte by byte.
//
// The helpers throw std::runtime_error when a tool fails, which fails the
// test that called them.
#ifndef TESTS_GX_PHOTOFILE_JPEG_TOOLS_H
#define TESTS_GX_PHOTOFILE_JPEG_TOOLS_H

#include "tests/gx/test_files.h"
#include "tools/image_writers/bmp_writer.h"
#include "tools/image_writers/jpeg_writer.h"
#include "tools/image_writers/sample_image.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gxtest {

using image_writers::Bytes;
using image_writers::Rgb;
using image_writers::SampleImage;

// A colour picture of the given size with smooth ramps and sharp edges, as
// a photo has, made in one pass over a buffer sized once: quick enough for
// pictures of tens of megapixels, also in the sanitized build.
SampleImage large_colour_image(int width, int height);

// Writes image as dir/NAME.pnm, compresses it with cjpeg and the given
// options into dir/NAME.jpg, and returns that path.
std::string cjpeg(const TempDir &dir, const std::string &name, const SampleImage &image,
                  const std::vector<std::string> &options = {});

// What djpeg makes of a JPEG file with the given options, and its exit
// status (0, or 2 when libjpeg warned, as for a file cut short).
struct DjpegResult {
    int status = -1;
    SampleImage image;
};
DjpegResult djpeg(const std::string &jpeg_path, const std::vector<std::string> &options);

// Parses a binary PGM or PPM with maxval 255 (djpeg's output); an image
// with 0 channels when the bytes are no such file.
SampleImage parse_pnm(const Bytes &file);

// The colour map that libjpeg's quantiser chooses for the file when asked
// for 128 colours with every other setting at its default, as red, green,
// blue entries.
std::vector<Rgb> quantiser_colour_map(const std::string &jpeg_path);

// Offsets in a JPEG file, found by walking its marker segments from the
// start up to the first scan. npos when the file has no such marker there.
constexpr size_t npos = static_cast<size_t>(-1);
size_t marker_offset(const Bytes &jpeg, uint8_t marker); // of the FF byte
size_t frame_header_offset(const Bytes &jpeg);           // of the FF of SOF0..SOF15
size_t first_scan_data_offset(const Bytes &jpeg);        // just after the first SOS segment
size_t segment_size(const Bytes &jpeg, size_t offset);   // marker, length and body

// Rewrites the image size that the frame header declares.
void set_declared_size(Bytes &jpeg, uint16_t width, uint16_t height);

} // namespace gxtest

#endif // TESTS_GX_PHOTOFILE_JPEG_TOOLS_H
