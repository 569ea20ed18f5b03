// Reading a JPEG header's colour space with libjpeg.
#include "tools/studycheck/check/jpeg_colour.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <unistd.h>
#include <vector>

namespace studycheck {

namespace {

// The header lies in the first bytes; this many are read, which holds any
// header but one behind very large metadata (kUnknown then).
constexpr std::size_t kHeaderBytes = 1 << 20;

// jpeg_error_mgr must come first: libjpeg keeps a pointer to it in info.err, and fail casts that
// pointer back to the whole Failure to reach jump.
struct Failure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Replaces libjpeg's default error_exit, which ends the process, with a jump back to read_colour's
// setjmp.
void fail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Failure *>(info->err)->jump, 1);
}

// Warnings and trace messages are dropped rather than printed.
void quiet(j_common_ptr, int)
{
}

JpegColour read_colour(const std::vector<unsigned char> &head)
{
    jpeg_decompress_struct info;
    Failure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = fail;
    failure.manager.emit_message = quiet;
    // Any libjpeg error from creation on lands here, and the struct is destroyed before kUnknown
    // is returned.
    if (setjmp(failure.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return JpegColour::kUnknown;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, head.data(), static_cast<unsigned long>(head.size()));
    JpegColour colour = JpegColour::kUnknown;
    if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
        switch (info.jpeg_color_space) {
        case JCS_GRAYSCALE:
            colour = JpegColour::kGray;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            colour = JpegColour::kCmyk;
            break;
        // Every other declared space, such as YCbCr or RGB, counts as colour.
        default:
            colour = JpegColour::kColour;
            break;
        }
    }
    jpeg_destroy_decompress(&info);
    return colour;
}

} // namespace

JpegColour jpeg_colour(int fd)
{
    std::vector<unsigned char> head(kHeaderBytes);
    std::size_t have = 0;
    // pread may return fewer bytes than asked, so it is repeated until the buffer is full, the
    // file ends or a read fails.
    while (have < head.size()) {
        const ssize_t n = pread(fd, head.data() + have, head.size() - have,
                                static_cast<off_t>(have));
        if (n <= 0)
            break;
        have += static_cast<std::size_t>(n);
    }
    if (have == 0)
        return JpegColour::kUnknown;
    // libjpeg sees only the bytes read; a file shorter than its header fails inside read_colour
    // and gives kUnknown.
    head.resize(have);
    return read_colour(head);
}

} // namespace studycheck
