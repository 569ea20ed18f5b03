// Failures of the JPEG reader: each gives null with its code, and leaves no
// file open (the descriptor count is the same before and after) and nothing
// allocated (the sanitizer build reports leaks). A file cut short in its
// scan data is no failure: libjpeg warns, pads, and the load succeeds with
// the same pixels as djpeg's.
#include "gx/core/gx_core.h"
#include "gx/photofile/photofile.h"
#include "tests/gx/photofile/jpeg_tools.h"
#include "tests/gx/photofile/same_pixels.h"
#include "tests/gx/special_names.h"
#include "tests/gx/test_files.h"

#include "tests/support/stdout_capture.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <string>

using namespace gxtest;
using namespace image_writers;

namespace {

class JpegFailure : public ::testing::Test {
protected:
    std::string fixture(const std::string &name, const Bytes &contents)
    {
        return dir_.put(name, contents);
    }

    // A small colour JPEG from cjpeg, as bytes.
    Bytes cjpeg_bytes(const std::vector<std::string> &options = {})
    {
        return read_file(cjpeg(dir_, "source", pattern_image(37, 23, 3), options));
    }

    // Opens path expecting null with code; the descriptors open before are
    // the descriptors open after.
    void expect_failure(const std::string &path, int code)
    {
        const int descriptors = open_descriptor_count();
        gx_error_code = GX_OK;
        gx_dc *dc = gx_jpg_open(path.c_str());
        EXPECT_EQ(dc, nullptr);
        EXPECT_EQ(gx_error_code, code);
        EXPECT_EQ(open_descriptor_count(), descriptors) << "a file was left open";
        gx_jpg_close(dc);
    }

    TempDir dir_;
};

TEST_F(JpegFailure, MissingFileGivesFileOpen)
{
    expect_failure(dir_.file("no-such.jpg"), GX_ERR_FILE_OPEN);
}

// A name that holds no regular file fails with 6 at once: a FIFO, with or
// without a writer, neither blocks the open nor the first read, and a
// device is not read. Each call runs in a child under a watchdog.
TEST(JpegSpecialName, FailsWithFileOpenWithoutWaiting)
{
    expect_each_refused_at_once(gx_jpg_open, gx_jpg_close);
}

// The first SOF segment of a file, written again where its EOI was: libjpeg
// reads it after the scan, in jpeg_finish_decompress, once the context is
// built and filled, and stops with a fatal error.
Bytes with_second_frame_header(Bytes jpeg)
{
    const size_t sof = frame_header_offset(jpeg);
    const Bytes frame(jpeg.begin() + static_cast<std::ptrdiff_t>(sof),
                      jpeg.begin() + static_cast<std::ptrdiff_t>(sof + segment_size(jpeg, sof)));
    jpeg.resize(jpeg.size() - 2); // EOI
    jpeg.insert(jpeg.end(), frame.begin(), frame.end());
    return jpeg;
}

TEST_F(JpegFailure, FatalDecoderErrorsGiveJpegError)
{
    BmpParts bmp;
    bmp.data = {1, 2, 3, 0};
    const Bytes jpeg = cjpeg_bytes();
    const Bytes header_only(jpeg.begin(),
                            jpeg.begin() + static_cast<std::ptrdiff_t>(marker_offset(jpeg, 0xDA)));
    const struct {
        const char *name;
        Bytes contents;
    } cases[] = {
        {"empty", {}},
        {"bmp", bmp_file(bmp)},
        {"text", {'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'}},
        {"signature_only", {0xFF, 0xD8}},
        {"cut_before_the_scan", header_only},
        {"second_frame_after_the_scan", with_second_frame_header(jpeg)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expect_failure(fixture(c.name, c.contents), GX_ERR_JPEG);
    }
}

// cjpeg cannot write CMYK or YCCK; libjpeg's compressor can. libjpeg decodes
// both only to CMYK, which an RGB palette cannot hold.
TEST_F(JpegFailure, ColourSpacesWithoutRgbOutputGiveJpegError)
{
    const SampleImage cmyk = pattern_image(37, 23, 4);
    const struct {
        const char *name;
        J_COLOR_SPACE stored;
    } cases[] = {{"cmyk", JCS_CMYK}, {"ycck", JCS_YCCK}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            fixture(std::string(c.name) + ".jpg", jpeg_file(cmyk, JCS_CMYK, {c.stored}));
        ASSERT_EQ(djpeg(path, {}).status, 0) << "the fixture is a sound JPEG file";
        expect_failure(path, GX_ERR_JPEG);
    }
}

// A file of more than GX_JPEG_MAX_SCANS scans is refused (libjpeg would
// decode every one of them over the whole picture); at the limit it loads
// as djpeg decodes it.
TEST_F(JpegFailure, ScansBeyondTheLimitGiveJpegError)
{
    const struct {
        const char *name;
        int channels;
        J_COLOR_SPACE space;
        std::vector<std::string> reference;
    } pictures[] = {
        {"gray", 1, JCS_GRAYSCALE, {"-grayscale"}},
        {"colour", 3, JCS_RGB, {"-colors", "128"}},
    };
    for (const auto &p : pictures) {
        for (int scans : {GX_JPEG_MAX_SCANS, GX_JPEG_MAX_SCANS + 1, 694}) {
            SCOPED_TRACE(std::string(p.name) + ", " + std::to_string(scans) + " scans");
            JpegForm form{p.space};
            form.scans = scans;
            const std::string path =
                fixture(std::string(p.name) + "-" + std::to_string(scans) + ".jpg",
                        jpeg_file(pattern_image(37, 23, p.channels), p.space, form));
            const DjpegResult reference = djpeg(path, p.reference);
            ASSERT_EQ(reference.status, 0) << "the fixture is a sound JPEG file";
            if (scans > GX_JPEG_MAX_SCANS) {
                expect_failure(path, GX_ERR_JPEG);
                continue;
            }
            gx_dc *dc = gx_jpg_open(path.c_str());
            ASSERT_NE(dc, nullptr) << "error " << gx_error_code;
            expect_same_pixels(dc, reference.image);
            gx_jpg_close(dc);
        }
    }
}

// Observed behaviour: cut inside the scan data, a file still loads. libjpeg
// warns ("Premature end of JPEG file" on standard error), pads the missing
// data, and the context equals what djpeg makes of the same cut file.
TEST_F(JpegFailure, FileCutInItsScanDataLoadsAsDjpegDecodesIt)
{
    const struct {
        const char *name;
        std::vector<std::string> options;
        std::vector<std::string> reference;
    } cases[] = {
        {"colour_baseline", {}, {"-colors", "128"}},
        {"colour_progressive", {"-progressive"}, {"-colors", "128"}},
        {"gray_baseline", {"-grayscale"}, {"-grayscale"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes jpeg = cjpeg_bytes(c.options);
        const size_t scan = first_scan_data_offset(jpeg);
        ASSERT_NE(scan, npos);
        jpeg.resize(scan + (jpeg.size() - scan) / 2);
        const std::string path = fixture(std::string(c.name) + ".jpg", jpeg);
        const DjpegResult reference = djpeg(path, c.reference);
        ASSERT_EQ(reference.status, 2) << "djpeg warns about the cut file";

        const int descriptors = open_descriptor_count();
        gx_dc *dc = gx_jpg_open(path.c_str());
        ASSERT_NE(dc, nullptr) << "error " << gx_error_code;
        EXPECT_EQ(open_descriptor_count(), descriptors);
        expect_same_pixels(dc, reference.image);
        gx_jpg_close(dc);
    }
}

TEST(JpegClose, NullIsIgnoredAndBothReleasesFreeEverything)
{
    gx_jpg_close(nullptr);

    TempDir dir;
    const std::string path = cjpeg(dir, "small", pattern_image(9, 7, 3));
    // A successful load leaves gx_error_code as it was.
    gx_error_code = 99;
    gx_dc *by_close = gx_jpg_open(path.c_str());
    gx_dc *by_slot = gx_jpg_open(path.c_str());
    EXPECT_EQ(gx_error_code, 99);
    ASSERT_NE(by_close, nullptr);
    ASSERT_NE(by_slot, nullptr);
    gx_jpg_close(by_close);
    by_slot->release(by_slot); // the sanitizer build reports anything left
}

// The error exit on its own: it formats the pending message, prints
// nothing, and jumps to the buffer that follows the error manager, with 1.
TEST(JpegErrorExit, JumpsToTheRecordsBufferWithOne)
{
    struct {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
    } record;
    jpeg_decompress_struct cinfo;
    cinfo.err = jpeg_std_error(&record.manager);
    jpeg_create_decompress(&cinfo);
    record.manager.msg_code = 0; // any code formats
    StdoutCapture out;
    volatile int landed_with = -1;
    switch (setjmp(record.jump)) {
    case 0:
        ima_jpeg_error_exit(reinterpret_cast<j_common_ptr>(&cinfo));
    case 1:
        landed_with = 1;
        break;
    default:
        landed_with = 2; // any other value
        break;
    }
    EXPECT_EQ(landed_with, 1);
    EXPECT_EQ(out.text(), "");
    jpeg_destroy_decompress(&cinfo);
}

} // namespace
