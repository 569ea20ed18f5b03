// picture_examination: each case changes one thing in a whole picture and
// names what the examination must say of it: the problems of a picture the
// reader takes, the cause of a refusal.
#include "tools/picture_examination/picture_examination.h"

#include "gx/core/gx_core.h"
#include "tests/gx/photofile/jpeg_tools.h"
#include "tests/gx/test_files.h"
#include "tools/image_writers/bmp_writer.h"
#include "tools/image_writers/jpeg_writer.h"
#include "tools/image_writers/png_writer.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

using namespace gxtest;
using image_loader::Format;
using image_loader::Readers;
using image_writers::BmpParts;
using image_writers::Bytes;
using image_writers::JpegForm;
using picture_examination::Examination;

namespace {

// A 10 x 8 picture: 24-bit rows of 32 bytes, or 8-bit rows of 12 bytes
// after a 16-colour palette.
Bytes bmp(int bits)
{
    BmpParts parts;
    parts.width = 10;
    parts.height = 8;
    parts.bit_count = static_cast<int16_t>(bits);
    // Only the 8-bit form gets a palette: 16 entries of 4 bytes each, all 0x80, with colours_used
    // set so the header counts 16 entries rather than 256; the 8-bit file is therefore 54 + 64
    // bytes before its pixels.
    if (bits == 8) {
        parts.palette.assign(16 * 4, 0x80);
        parts.colours_used = 16;
    }
    // Rows round up to whole 32-bit words: (10 * 24 + 31) / 32 * 4 = 32 and (10 * 8 + 31) / 32 * 4
    // = 12. Times 8 rows that gives 256 or 96 bytes, so the files are 310 and 214 bytes long, the
    // totals the cut cases quote.
    parts.data.assign(static_cast<size_t>((10 * bits + 31) / 32 * 4) * 8, 0x40);
    return image_writers::bmp_file(parts);
}

// A 2 x 2 picture with 16 pixel bytes. The change runs on the parts before they are written, so
// each refusal case alters one field of an otherwise plain file.
Bytes bmp_with(const std::function<void(BmpParts &)> &change)
{
    BmpParts parts;
    parts.width = 2;
    parts.height = 2;
    parts.data.assign(16, 0x40);
    change(parts);
    return image_writers::bmp_file(parts);
}

// A 64 x 256 pattern picture encoded in the given colour space. Scans is passed through as given,
// and the refusal case asks for 300, more than the reader takes.
Bytes jpeg(bool progressive, int channels = 3, int space = JCS_RGB, int scans = 0)
{
    JpegForm form;
    form.progressive = progressive;
    form.scans = scans;
    return image_writers::jpeg_file(image_writers::pattern_image(64, 256, channels), space, form);
}

// Takes the bytes by value, so the caller's copy stays whole. Resizing to a smaller size drops the
// tail, which is how every truncated case is built.
Bytes cut(Bytes bytes, size_t keep)
{
    bytes.resize(keep);
    return bytes;
}

// Three bytes of garbage between two markers: before the start of scan.
Bytes with_junk_before_scan(Bytes bytes)
{
    // marker_offset finds the start-of-scan marker (0xDA). Inserting at that offset puts the
    // garbage after the previous segment and before FF DA, which libjpeg reports as extraneous
    // bytes before marker 0xda.
    const size_t scan = marker_offset(bytes, 0xDA);
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(scan), {0x12, 0x34, 0x56});
    return bytes;
}

// A progressive file whose frame header declares width x height: libjpeg
// sizes its whole-picture buffers by it before reading any scan.
Bytes declaring(Bytes bytes, uint16_t width, uint16_t height)
{
    // Only the progressive frame marker (0xC2) is searched, so this works on files made with
    // jpeg(true). In a frame header the two marker bytes are followed by a 2-byte length and a
    // 1-byte precision, then height and width as big-endian 16-bit values, hence offsets 5 to 8.
    const size_t frame = marker_offset(bytes, 0xC2);
    bytes[frame + 5] = static_cast<uint8_t>(height >> 8);
    bytes[frame + 6] = static_cast<uint8_t>(height);
    bytes[frame + 7] = static_cast<uint8_t>(width >> 8);
    bytes[frame + 8] = static_cast<uint8_t>(width);
    return bytes;
}

// An 8-bit OS/2 1.x file: a 12-byte core header of 16-bit sizes, then a
// palette of 3-byte gray entries, which the reader takes for the rest of
// its header block.
Bytes os2_bmp()
{
    // Bytes 10 to 13 give the data offset 0x031A = 794: the 12-byte core header ends at byte 26
    // and the palette adds 256 * 3 = 768. The core header declares a 4 x 4 picture with 1 plane at
    // 8 bits.
    Bytes b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0x1A, 0x03, 0, 0, // data at 26 + 768
               12, 0, 0, 0, 4, 0, 4, 0, 1, 0, 8, 0};
    for (int i = 0; i < 256; ++i)
        b.insert(b.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
    // Sixteen pixel bytes: four rows of four 8-bit pixels, already a multiple of 4, so no padding
    // is needed.
    b.resize(b.size() + 16, 0x05);
    return b;
}

Bytes text(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

class Examine : public ::testing::Test {
protected:
    // Examines bytes as a file, with the readers given.
    Examination examine(const Bytes &bytes, Readers readers = Readers::kDevice)
    {
        // The bytes go through a real file and descriptor. The loader is given the /proc/self/fd
        // path of that same descriptor, so examine and the loader read one open file.
        const std::string path = dir_.file("picture");
        write_file(path, bytes);
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        gx_dc *dc = nullptr;
        const Examination ex = picture_examination::examine(
            fd, readers,
            picture_examination::context_loader("/proc/self/fd/" + std::to_string(fd), dc));
        // loaded must agree with whether the loader really produced a context. The context and the
        // descriptor are then released here, so each case leaves nothing open.
        EXPECT_EQ(ex.loaded, dc != nullptr);
        image_loader::close_image(dc);
        close(fd);
        return ex;
    }
    TempDir dir_;
};

// An empty problems list means the examination must report none for that file.
struct Case {
    const char *name;
    std::function<Bytes()> file;
    std::vector<std::string> problems;
};

TEST_F(Examine, PicturesTheReaderTakesSayWhatIsMissingAndWhatTheDeviceShows)
{
    // Each case is either whole or damaged in a way the reader still accepts. The cut at 54 + 3 *
    // 32 + 5 = 155 leaves three whole bottom-up rows and part of a fourth, so the top 5 rows are
    // missing. The cut at 54 + 64 + 12 * 7 = 202 leaves 7 rows and misses the top 1.
    const Case cases[] = {
        {"whole 24-bit BMP", [] { return bmp(24); }, {}},
        {"whole 8-bit BMP", [] { return bmp(8); }, {}},
        {"24-bit BMP cut in its pixels",
         [] { return cut(bmp(24), 54 + 3 * 32 + 5); },
         {"the file ends after 155 of the 310 bytes its header declares: the top 5 of its 8 rows "
          "are missing, and the device shows them black"}},
        {"8-bit BMP cut in its pixels",
         [] { return cut(bmp(8), 54 + 64 + 12 * 7); },
         {"the file ends after 202 of the 214 bytes its header declares: the top 1 of its 8 rows "
          "are missing, and the device shows them in the first colour of its palette"}},
        {"whole JPEG", [] { return jpeg(false); }, {}},
        {"whole progressive JPEG", [] { return jpeg(true); }, {}},
        {"JPEG cut to a third",
         [] {
             Bytes j = jpeg(false);
             return cut(j, j.size() / 3);
         },
         {"the file ends before its picture data does (libjpeg: \"Premature end of JPEG file\"): "
          "the bottom 192 of its 256 rows are missing, and the device shows them grey"}},
        {"JPEG with bytes before its scan",
         [] { return with_junk_before_scan(jpeg(false)); },
         {"libjpeg warns \"Corrupt JPEG data: 3 extraneous bytes before marker 0xda\": the device "
          "shows what libjpeg makes of the damaged data"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Examination ex = examine(c.file());
        EXPECT_TRUE(ex.loaded);
        EXPECT_EQ(ex.problems, c.problems);
        // A picture the reader takes has problems at most, never a cause.
        EXPECT_EQ(ex.cause, "");
    }
}

TEST_F(Examine, ProgressiveJpegCutNamesTheScan)
{
    const Bytes whole = jpeg(true);
    // Cutting a progressive file at two thirds must stop after the first scan. The test reads the
    // scan number back from ex.ended_in_scan rather than fixing it, then looks for that number in
    // the problem text.
    const Examination ex = examine(cut(whole, whole.size() * 2 / 3));
    EXPECT_TRUE(ex.ended_early);
    EXPECT_GT(ex.ended_in_scan, 1);
    ASSERT_EQ(ex.problems.size(), 1u);
    EXPECT_NE(ex.problems[0].find("it stops in scan " + std::to_string(ex.ended_in_scan)),
              std::string::npos)
        << ex.problems[0];
}

// format is what the first bytes were taken for, code is the gx error the reader leaves, and cause
// is the whole sentence expected.
struct Refusal {
    const char *name;
    std::function<Bytes()> file;
    Format format;
    int code;
    std::string cause;
};

// Every refusal of the device's readers with its cause, named from the
// first bytes or from what the reader's rules say of the header.
TEST_F(Examine, RefusalsNameTheirCause)
{
    // Each refusal pairs the format guessed from the bytes with the reader's error code. For
    // example, the too-many-bytes case needs 30000 * 30000 * 4 = 3,600,000,000 bytes, about 3433.2
    // MiB, which the cause gives rounded up as 3434.
    const Refusal cases[] = {
        {"empty", [] { return Bytes{}; }, Format::kEmpty, GX_ERR_NOT_BMP, "the file is empty"},
        {"text", [] { return text("hello, world\n"); }, Format::kText, GX_ERR_NOT_BMP,
         "it holds text, not a picture"},
        {"GIF", [] { return text("GIF89a\x01\x00\x01\x00"); }, Format::kGif, GX_ERR_NOT_BMP,
         "it is a GIF file; the readers take BMP and JPEG: convert it to BMP or JPEG first"},
        {"TIFF", [] { return Bytes{'I', 'I', 42, 0, 8, 0, 0, 0}; }, Format::kTiff, GX_ERR_NOT_BMP,
         "it is a TIFF file; the readers take BMP and JPEG: convert it to BMP or JPEG first"},
        {"WebP",
         [] { return Bytes{'R', 'I', 'F', 'F', 0x10, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8'}; },
         Format::kWebp,
         GX_ERR_NOT_BMP,
         "it is a WebP file; the readers take BMP and JPEG: convert it to BMP or JPEG first"},
        {"binary", [] { return Bytes{0x01, 0x02, 0x03, 0x00}; }, Format::kOther, GX_ERR_NOT_BMP,
         "its first bytes are those of no picture format known here (a BMP starts with \"BM\", a "
         "JPEG with FF D8, a PNG with 89 \"PNG\")"},
        {"BMP header cut", [] { return cut(bmp(24), 30); }, Format::kBmp, GX_ERR_NOT_BMP,
         "the file ends after 30 bytes, inside its 54-byte header"},
        {"OS/2 1.x header", os2_bmp,
         Format::kBmp, GX_ERR_COMPRESSION,
         "it has an OS/2 1.x header (12 bytes, 16-bit sizes), which the reader does not take: "
         "save it as a Windows BMP (40-byte header)"},
        {"4-bit run-length", [] { return bmp_with([](BmpParts &p) { p.compression = 2; }); },
         Format::kBmp, GX_ERR_COMPRESSION,
         "its compression 2 (4-bit run-length) is not one the reader takes (none, 8-bit "
         "run-length, bit fields): save it uncompressed"},
        {"2 bits per pixel", [] { return bmp_with([](BmpParts &p) { p.bit_count = 2; }); },
         Format::kBmp, GX_ERR_DEPTH,
         "it has 2 bits per pixel; the reader takes 1, 4, 8, 16, 24 and 32"},
        {"palette cut",
         [] { return cut(bmp(8), 54 + 20); }, Format::kBmp, GX_ERR_PALETTE,
         "the file ends after 74 bytes, inside its palette of 16 entries"},
        {"too wide", [] { return bmp_with([](BmpParts &p) { p.width = 40000; }); },
         Format::kBmp, GX_ERR_NO_MEMORY,
         "its size 40000 x 2 is outside the reader's 1 to 32767 pixels a side: make it smaller"},
        {"too many pixel bytes",
         [] {
             return bmp_with([](BmpParts &p) {
                 p.width = 30000;
                 p.height = 30000;
                 p.bit_count = 32;
             });
         },
         Format::kBmp, GX_ERR_NO_MEMORY,
         "its 30000 x 30000 pixels at 32 bits need 3434 MiB, more than the reader's limit of "
         "256 MiB: make it smaller"},
        {"CMYK JPEG", [] { return jpeg(false, 4, JCS_CMYK); }, Format::kJpeg, GX_ERR_JPEG,
         "its colour space is CMYK, which the reader does not take: save it as RGB (YCbCr) or "
         "gray"},
        {"JPEG of 300 scans", [] { return jpeg(true, 3, JCS_RGB, 300); }, Format::kJpeg,
         GX_ERR_JPEG,
         "it has more than 256 scans, the most the reader takes: save it as baseline, or "
         "progressive with the encoder's usual scans"},
        {"JPEG over the decoder's memory", [] { return declaring(jpeg(true), 10000, 10000); },
         Format::kJpeg, GX_ERR_JPEG,
         "its decoding needs about 573 MiB of memory for the whole picture, more than the "
         "reader's limit of 448 MiB: make it smaller, or save it as baseline"},
        {"JPEG cut before its picture data",
         [] { return cut(jpeg(false), 20); }, Format::kJpeg, GX_ERR_JPEG,
         "the file ends after 20 bytes, before its picture data (libjpeg: \"JPEG datastream "
         "contains no image\")"},
    };
    // A refused file must not load. Format, code and cause are each checked, so a change in any
    // one of them shows.
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.name);
        const Examination ex = examine(c.file());
        EXPECT_FALSE(ex.loaded);
        EXPECT_EQ(ex.format, c.format);
        EXPECT_EQ(ex.error_code, c.code);
        EXPECT_EQ(ex.cause, c.cause);
    }
}

// With the PNG reader, a PNG is read and its facts come from the reader's
// own pass; without it, the BMP reader refuses it and says why.
TEST_F(Examine, PngFactsComeFromTheReadersPass)
{
    image_writers::PngPicture picture;
    picture.width = 3;
    picture.height = 2;
    picture.interlaced = true;
    // Samples depend on x and y, so the 3 x 2 pixels differ from one another. Interlacing makes
    // the reader's pass report Adam7 as its fifth fact.
    picture.samples = [](uint32_t x, uint32_t y) {
        return image_writers::PngSamples{static_cast<uint16_t>(x), static_cast<uint16_t>(y), 7};
    };
    write_png(dir_.file("p.png"), picture);
    const Bytes png = read_file(dir_.file("p.png"));

    const Examination ex = examine(png, Readers::kDeviceAndPng);
    EXPECT_TRUE(ex.loaded);
    EXPECT_EQ(ex.width, 3);
    EXPECT_EQ(ex.height, 2);
    ASSERT_EQ(ex.facts.size(), 5u);
    EXPECT_EQ(ex.facts[0].value, "PNG");
    EXPECT_EQ(ex.facts[4].name, "png_interlace");
    EXPECT_EQ(ex.facts[4].value, "Adam7");

    // The same bytes read with only the device's readers are refused as not BMP, with a cause that
    // names PNG.
    const Examination refused = examine(png, Readers::kDevice);
    EXPECT_EQ(refused.error_code, GX_ERR_NOT_BMP);
    EXPECT_EQ(refused.cause,
              "it is a PNG file, and the device reads BMP and JPEG: convert it to BMP or JPEG "
              "first");

    // Dropping the last 20 bytes removes at least the 12-byte end chunk that closes every PNG, so
    // the PNG reader fails and the cause gives the byte count left.
    const Examination cut_png = examine(cut(png, png.size() - 20), Readers::kDeviceAndPng);
    EXPECT_EQ(cut_png.error_code, GX_ERR_COMPRESSION);
    EXPECT_EQ(cut_png.cause, "the file ends after " + std::to_string(png.size() - 20) +
                                 " bytes, before its end chunk (libpng: \"Read Error\")");
}

// A descriptor that holds no regular file is never read.
TEST_F(Examine, OnlyRegularFilesAreRead)
{
    ASSERT_EQ(mkfifo(dir_.file("fifo").c_str(), 0644), 0);
    // O_NONBLOCK lets open return at once on a FIFO with no writer, instead of waiting for one.
    const int fd = open(dir_.file("fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    bool ran = false;
    // The loader still runs and reports a file-open failure, yet the examination takes nothing
    // from the descriptor: no bytes, format kEmpty and no cause.
    const Examination ex = picture_examination::examine(fd, Readers::kDevice, [&](const Examination &) {
        ran = true;
        gx_error_code = GX_ERR_FILE_OPEN;
        return false;
    });
    close(fd);
    EXPECT_TRUE(ran);
    EXPECT_EQ(ex.file_bytes, 0u);
    EXPECT_EQ(ex.format, Format::kEmpty);
    EXPECT_EQ(ex.cause, "");
}

TEST(CapturedStderr, HoldsWhatIsWrittenAndRestoresTheStream)
{
    testing::internal::CaptureStderr();
    {
        // The inner capture sits inside gtest's own, so the final check shows which writes got
        // past it.
        picture_examination::CapturedStderr captured;
        std::fputs("Premature end of JPEG file\n", stderr);
        EXPECT_EQ(captured.text(), "Premature end of JPEG file\n");
        // After text() has been read, this write lands in gtest's outer capture, so the check
        // below sees only this line.
        std::fputs("after\n", stderr); // restored: goes to the real stream
    }
    // The first line never reached the outer capture, so captured alone held it.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "after\n");
}

} // namespace
