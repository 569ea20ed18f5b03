// picture_facts: each case changes one thing in a whole picture and names
// the sentences it must give.
#include "tools/picture_facts/picture_facts.h"

#include "tests/gx/test_files.h"
#include "tools/image_writers/bmp_writer.h"
#include "tools/image_writers/jpeg_writer.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <sys/stat.h>

#include <cstdio>
#include <functional>

using namespace gxtest;
using image_writers::BmpParts;
using image_writers::Bytes;
using image_writers::JpegForm;
using picture_facts::examine_picture;
using picture_facts::picture_problems;

namespace {

// A 10 x 8 picture: 24-bit rows of 32 bytes, or 8-bit rows of 12 bytes
// after a 16-colour palette.
Bytes bmp(int bits)
{
    BmpParts parts;
    parts.width = 10;
    parts.height = 8;
    parts.bit_count = static_cast<int16_t>(bits);
    if (bits == 8) {
        parts.palette.assign(16 * 4, 0x80);
        parts.colours_used = 16;
    }
    // Each row is padded to a multiple of 4 bytes: 24 bits gives (240 + 31) / 32 * 4 = 32 bytes
    // and 8 bits gives (80 + 31) / 32 * 4 = 12 bytes. Over 8 rows the whole file is 54 + 256 = 310
    // bytes, or 54 + 64 + 96 = 214 with the palette.
    parts.data.assign(static_cast<size_t>((10 * bits + 31) / 32 * 4) * 8, 0x40);
    return image_writers::bmp_file(parts);
}

Bytes jpeg(bool progressive)
{
    JpegForm form;
    form.progressive = progressive;
    return image_writers::jpeg_file(image_writers::pattern_image(64, 256, 3), JCS_RGB, form);
}

Bytes cut(Bytes bytes, size_t keep)
{
    // Truncates to the first `keep` bytes. Every case keeps fewer bytes than the picture has, so
    // nothing is padded.
    bytes.resize(keep);
    return bytes;
}

// Three bytes of garbage between two markers: before the start of scan.
Bytes with_junk_before_scan(Bytes bytes)
{
    // The search starts at 2 to pass the two-byte start-of-image marker. It stops at the first
    // 0xFF 0xDA, the start-of-scan marker, and inserts the three bytes in front of it. A file with
    // no such pair comes back unchanged.
    for (size_t i = 2; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA) {
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(i), {0x12, 0x34, 0x56});
            break;
        }
    return bytes;
}

struct Case {
    const char *name;
    std::function<Bytes()> file;
    std::vector<std::string> problems;
};

TEST(PictureFacts, SayWhatIsMissingAndWhatTheDeviceShows)
{
    // The cut lengths are derived from the file layout: 54 + 3 * 32 + 5 = 155 keeps three whole
    // 24-bit rows, and 54 + 64 + 12 * 7 = 202 keeps seven 8-bit rows. BMP rows are stored bottom
    // up, so the missing rows are the top ones. 54 + 20 = 74 stops 20 bytes into the 64-byte
    // palette.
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
        {"8-bit BMP cut in its palette",
         [] { return cut(bmp(8), 54 + 20); },
         {"the file ends after 74 of the 214 bytes its header declares, inside its palette"}},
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
    TempDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes over the same path, so each examination sees only that case's bytes.
        const std::string path = dir.file("picture");
        write_file(path, c.file());
        EXPECT_EQ(picture_problems(examine_picture(path.c_str())), c.problems);
    }
}

TEST(PictureFacts, ProgressiveJpegCutNamesTheScan)
{
    TempDir dir;
    const Bytes whole = jpeg(true);
    // Cutting a progressive JPEG at two thirds is meant to land after its first scan, which the
    // check `ended_in_scan > 1` requires.
    write_file(dir.file("p.jpg"), cut(whole, whole.size() * 2 / 3));
    const picture_facts::PictureFacts facts = examine_picture(dir.file("p.jpg").c_str());
    EXPECT_TRUE(facts.ended_early);
    EXPECT_GT(facts.ended_in_scan, 1);
    const auto problems = picture_problems(facts);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("it stops in scan " + std::to_string(facts.ended_in_scan)),
              std::string::npos)
        << problems[0];
}

TEST(PictureFacts, OnlyRegularFilesAreRead)
{
    TempDir dir;
    // A directory, a FIFO and a missing name each give `opened` false. None of them gives a
    // problem sentence, and the FIFO is not waited on.
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    for (const std::string &path : {dir.path(), dir.file("fifo"), dir.file("none")}) {
        const picture_facts::PictureFacts facts = examine_picture(path.c_str());
        EXPECT_FALSE(facts.opened) << path;
        EXPECT_TRUE(picture_problems(facts).empty()) << path;
    }
}

TEST(CapturedStderr, HoldsWhatIsWrittenAndRestoresTheStream)
{
    // gtest's own capture sits outside CapturedStderr. What CapturedStderr takes never reaches it,
    // so only the line written after the restore shows up in GetCapturedStderr.
    testing::internal::CaptureStderr();
    {
        picture_facts::CapturedStderr captured;
        std::fputs("Premature end of JPEG file\n", stderr);
        EXPECT_EQ(captured.text(), "Premature end of JPEG file\n");
        std::fputs("after\n", stderr); // restored: goes to the real stream
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "after\n");
}

} // namespace
