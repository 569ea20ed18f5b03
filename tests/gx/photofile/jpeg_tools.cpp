// jpeg_tools.cpp - cjpeg and djpeg run as child processes, and the walk
// over a JPEG file's marker segments.
#include "tests/gx/photofile/jpeg_tools.h"

#include "tests/console_harness/child_process.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <sstream>
#include <stdexcept>

namespace gxtest {

namespace {

// With status_out, the exit status is handed back and no status throws. Without it, any nonzero
// status throws with the tool's standard error text.
void run_tool(const std::vector<std::string> &argv, int *status_out)
{
    const console_harness::ProgramRun run = console_harness::run_captured(argv);
    if (status_out != nullptr)
        *status_out = run.status;
    else if (run.status != 0)
        throw std::runtime_error(argv[0] + " failed with status " + std::to_string(run.status) +
                                 ": " + run.err);
}

uint16_t be16(const Bytes &b, size_t at)
{
    // Reads a big-endian 16-bit value. Vector at() throws std::out_of_range past the end, so a
    // length cut off by the end of the file throws instead of reading beyond it.
    return static_cast<uint16_t>(b.at(at) << 8 | b.at(at + 1));
}

// Walks the marker segments after SOI until and including the first SOS;
// calls visit(offset, marker) for each and stops when it returns true.
// Returns the offset where visit stopped, or npos.
template <typename Visit>
size_t walk_segments(const Bytes &jpeg, Visit visit)
{
    // Starts at 2 to skip SOI. Each step needs four bytes, for the marker and its length. A byte
    // other than FF where a marker should be ends the walk with npos.
    size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        const uint8_t marker = jpeg[at + 1];
        if (visit(at, marker))
            return at;
        // The walk never steps past SOS, because entropy-coded data follows its header.
        if (marker == 0xDA)
            break;
        // The length counts itself but not the marker: a segment at 2 with length 67 puts the next
        // marker at 2 + 2 + 67 = 71.
        at += 2 + be16(jpeg, at + 2);
    }
    return npos;
}

bool is_frame_header(uint8_t marker)
{
    // The range C0..CF also holds DHT (C4), JPG (C8) and DAC (CC), which are not frame headers.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

} // namespace

SampleImage large_colour_image(int width, int height)
{
    SampleImage image{width, height, 3, {}};
    image.samples.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    uint8_t *sample = image.samples.data();
    for (int y = 0; y < height; ++y) {
        // Blue alternates in 64-pixel squares. For pixel (70, 10) band is true and x / 64 is odd,
        // so blue is 200.
        const bool band = (y / 64) % 2 == 0;
        for (int x = 0; x < width; ++x) {
            *sample++ = static_cast<uint8_t>(x * 255 / width);
            *sample++ = static_cast<uint8_t>(y * 255 / height);
            *sample++ = static_cast<uint8_t>(band != ((x / 64) % 2 == 0) ? 200 : 40);
        }
    }
    return image;
}

std::string cjpeg(const TempDir &dir, const std::string &name, const SampleImage &image,
                  const std::vector<std::string> &options)
{
    const std::string pnm = dir.file(name + ".pnm"), jpeg = dir.file(name + ".jpg");
    write_file(pnm, image_writers::pnm_file(image));
    std::vector<std::string> argv{CJPEG_PATH};
    argv.insert(argv.end(), options.begin(), options.end());
    // The options come before the output and input names, which are always the last arguments.
    argv.insert(argv.end(), {"-outfile", jpeg, pnm});
    run_tool(argv, nullptr);
    return jpeg;
}

DjpegResult djpeg(const std::string &jpeg_path, const std::vector<std::string> &options)
{
    const std::string out = jpeg_path + ".djpeg.pnm";
    std::vector<std::string> argv{DJPEG_PATH};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), {"-outfile", out, jpeg_path});
    DjpegResult result;
    // The status is taken instead of thrown, so a run that only warned (status 2) is still parsed.
    run_tool(argv, &result.status);
    result.image = parse_pnm(read_file(out));
    std::remove(out.c_str());
    return result;
}

SampleImage parse_pnm(const Bytes &file)
{
    SampleImage image;
    // The header is three numbers after the magic, then one whitespace byte.
    std::string magic;
    int maxval = 0;
    // Only the first 64 bytes are parsed for the header, which holds no comments.
    std::istringstream head(
        std::string(file.begin(), file.begin() + std::min<size_t>(file.size(), 64)));
    head >> magic >> image.width >> image.height >> maxval;
    const int channels = magic == "P5" ? 1 : magic == "P6" ? 3 : 0;
    if (!head || channels == 0 || maxval != 255)
        return {};
    // After maxval, tellg points at the single whitespace byte. For "P6\n37 23\n255\n", tellg is
    // 12 and the samples start at 13, 2553 bytes of them.
    const size_t data = static_cast<size_t>(head.tellg()) + 1;
    const size_t size = static_cast<size_t>(image.width) * image.height * channels;
    if (file.size() < data + size)
        return {};
    image.channels = channels;
    image.samples.assign(file.begin() + static_cast<std::ptrdiff_t>(data),
                         file.begin() + static_cast<std::ptrdiff_t>(data + size));
    return image;
}

std::vector<Rgb> quantiser_colour_map(const std::string &jpeg_path)
{
    FILE *file = std::fopen(jpeg_path.c_str(), "rb");
    if (file == nullptr)
        throw std::runtime_error("cannot open " + jpeg_path);
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    // With quantize_colors set, jpeg_start_decompress builds the colour map without any scanline
    // being read.
    cinfo.quantize_colors = TRUE;
    cinfo.desired_number_of_colors = 128;
    jpeg_start_decompress(&cinfo);
    std::vector<Rgb> map;
    for (int i = 0; i < cinfo.actual_number_of_colors; ++i)
        map.push_back({cinfo.colormap[0][i], cinfo.colormap[1][i], cinfo.colormap[2][i]});
    // No scanlines were read, so the decompression is aborted; jpeg_finish_decompress would fail.
    jpeg_abort_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    return map;
}

size_t marker_offset(const Bytes &jpeg, uint8_t marker)
{
    return walk_segments(jpeg, [marker](size_t, uint8_t m) { return m == marker; });
}

size_t frame_header_offset(const Bytes &jpeg)
{
    return walk_segments(jpeg, [](size_t, uint8_t m) { return is_frame_header(m); });
}

size_t first_scan_data_offset(const Bytes &jpeg)
{
    const size_t sos = marker_offset(jpeg, 0xDA);
    // This is the offset just after the SOS header, where the entropy-coded data begins.
    return sos == npos ? npos : sos + segment_size(jpeg, sos);
}

size_t segment_size(const Bytes &jpeg, size_t offset)
{
    return 2 + be16(jpeg, offset + 2);
}

void set_declared_size(Bytes &jpeg, uint16_t width, uint16_t height)
{
    // Height sits at sof + 5..6 and width at sof + 7..8, both big-endian, so a width of 300 is
    // written as 0x01 0x2C. at() throws on a truncated header.
    const size_t sof = frame_header_offset(jpeg);
    if (sof == npos)
        throw std::runtime_error("no frame header");
    // FF Cn, length (2), precision (1), height (2), width (2)
    jpeg.at(sof + 5) = static_cast<uint8_t>(height >> 8);
    jpeg.at(sof + 6) = static_cast<uint8_t>(height);
    jpeg.at(sof + 7) = static_cast<uint8_t>(width >> 8);
    jpeg.at(sof + 8) = static_cast<uint8_t>(width);
}

} // namespace gxtest
