// gxtool info: the lines scripts read, what the file is, and what the
// library made of it.
#include "tests/gx/photofile/jpeg_tools.h"
#include "tests/tools/gxtool/gxtool_run.h"
#include "tools/image_writers/png_writer.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

using namespace gxtest;
using namespace image_writers;

namespace {

// Two bytes that belong to no marker segment, just before the first scan:
// libjpeg skips them with the warning below.
Bytes with_stray_bytes(Bytes jpeg)
{
    // The scan start is found by marker_offset for marker 0xDA, the same marker the expected
    // libjpeg warning names, so the inserted bytes sit just ahead of it.
    const size_t scan = marker_offset(jpeg, 0xDA);
    // The offset is cast because iterator arithmetic takes a signed difference_type. The two zero
    // bytes inserted here are the "2 extraneous bytes" counted in kStrayWarning.
    jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(scan), {0x00, 0x00});
    return jpeg;
}
// Both the decoder_warning line in standard output and the warning on standard error quote this
// text exactly, so it must match libjpeg's wording character for character.
const std::string kStrayWarning = "Corrupt JPEG data: 2 extraneous bytes before marker 0xda";

// The lines after palette_size: the file's size and format lines, then the
// context's.
std::string file_and_context(const std::string &format, size_t size,
                             const std::string &format_lines, int bpp, int palette)
{
    // format_lines must already end in a newline, because nothing is added after it. Example:
    // ("BMP", 100, "bmp_header: 40 (info)\n", 8, 4) yields "format: BMP\nfile_size:
    // 100\nbmp_header: 40 (info)\ncontext_bits_per_pixel: 8\ncontext_palette_size: 4\n".
    return "format: " + format + "\nfile_size: " + std::to_string(size) + "\n" + format_lines +
           "context_bits_per_pixel: " + std::to_string(bpp) +
           "\ncontext_palette_size: " + std::to_string(palette) + "\n";
}

TEST_F(Gxtool, InfoPrintsTheFactsOfEachFile)
{
    const std::string rle = fixture("rle.bmp", rle_fixture());
    const ProgramRun r = run_gxtool({"info", rle});
    EXPECT_EQ(r.status, 0);
    // Standard output is compared whole, so the line order is fixed: file, width, height,
    // bits_per_pixel, kind, compression, palette_size, then the format and context lines. For RLE8
    // the file palette and the context palette are both 4.
    EXPECT_EQ(r.out, "file: " + rle +
                         "\n"
                         "width: 3\n"
                         "height: 2\n"
                         "bits_per_pixel: 8\n"
                         "kind: 2 (bitmap)\n"
                         "compression: 1 (RLE8)\n"
                         "palette_size: 4\n" +
                         file_and_context("BMP", rle_fixture().size(),
                                          "bmp_header: 40 (info)\nbmp_palette_size: 4\n", 8, 4));
    EXPECT_EQ(r.err, "");

    // Several files, one block each; a failing one is reported and the
    // others still printed, the status telling of the failure.
    const std::string rgb = fixture("rgb.bmp", rgb_fixture());
    // The bit-field file reports palette_size 3 (one per mask), while bmp_palette_size, which
    // counts colour entries, is 0.
    const std::string fields = fixture("fields.bmp", bitfield_fixture());
    // This path is never created, so opening it fails with ENOENT.
    const std::string missing = file("missing.bmp");
    // The missing file sits between two good ones to show that a failure does not stop the files
    // after it.
    const ProgramRun several = run_gxtool({"info", rgb, missing, fields});
    // One failed file makes the status 1, even though two blocks were printed.
    EXPECT_EQ(several.status, 1);
    // Blocks are separated by one blank line. The missing file adds nothing to standard output, so
    // the fields block follows the rgb block directly.
    EXPECT_EQ(several.out,
              "file: " + rgb +
                  "\nwidth: 3\nheight: 2\nbits_per_pixel: 24\n"
                  "kind: 2 (bitmap)\ncompression: 0 (none)\npalette_size: 0\n" +
                  file_and_context("BMP", rgb_fixture().size(),
                                   "bmp_header: 40 (info)\nbmp_palette_size: 0\n", 24, 0) +
                  "\n"
                  "file: " +
                  fields +
                  "\nwidth: 2\nheight: 1\nbits_per_pixel: 16\n"
                  "kind: 2 (bitmap)\ncompression: 3 (bit fields)\n"
                  "red_mask: 0x0000F800\ngreen_mask: 0x000007E0\nblue_mask: 0x0000001F\n"
                  "palette_size: 3\n" +
                  file_and_context("BMP", bitfield_fixture().size(),
                                   "bmp_header: 40 (info)\n"
                                   "bmp_bit_fields: red 0x0000F800 green 0x000007E0 "
                                   "blue 0x0000001F\n"
                                   "bmp_palette_size: 0\n",
                                   16, 3));
    // Error 6 is the open failure, and it carries the system's text for ENOENT.
    EXPECT_EQ(several.err, "error 6: cannot open " + missing + ": No such file or directory\n");
}

// JPEG files are recognised by their first bytes and read by the JPEG
// reader: 8-bit palette contexts of kind 4.
TEST_F(Gxtool, InfoDescribesJpegFiles)
{
    TempDir dir;
    const std::string gray = cjpeg(dir, "gray", pattern_image(37, 23, 1));
    const std::string colour = cjpeg(dir, "colour", pattern_image(37, 23, 3));
    // Shared by both JPEGs: each is reported as 8 bits per pixel, kind 4 and compression 0,
    // whether it has one component or three.
    const std::string facts =
        "width: 37\nheight: 23\nbits_per_pixel: 8\nkind: 4 (JPEG)\ncompression: 0 (none)\n";

    const ProgramRun g = run_gxtool({"info", gray});
    EXPECT_EQ(g.status, 0);
    // The file size is read back from the encoder's output rather than written as a constant. A
    // gray JPEG gets a 256-entry palette in both palette lines.
    EXPECT_EQ(g.out, "file: " + gray + "\n" + facts + "palette_size: 256\n" +
                         file_and_context("JPEG", read_file(gray).size(),
                                          "jpeg_process: baseline\njpeg_components: 1\n"
                                          "jpeg_colour_space: gray\n",
                                          8, 256));
    EXPECT_EQ(g.err, "");

    const ProgramRun c = run_gxtool({"info", colour});
    EXPECT_EQ(c.status, 0);
    // The colour palette size is not fixed. It is taken from quantiser_colour_map for this same
    // file, and both palette_size and context_palette_size must equal it.
    const int colours = static_cast<int>(quantiser_colour_map(colour).size());
    EXPECT_EQ(c.out, "file: " + colour + "\n" + facts + "palette_size: " + std::to_string(colours) +
                         "\n" +
                         file_and_context("JPEG", read_file(colour).size(),
                                          "jpeg_process: baseline\njpeg_components: 3\n"
                                          "jpeg_colour_space: YCbCr\n",
                                          8, colours));
}

// What the file is, for the forms that the lines above cannot tell apart:
// each case names the lines its block must hold.
TEST_F(Gxtool, InfoTellsWhatTheFileIs)
{
    TempDir dir;
    BmpParts v5; // a 5-6-5 file with a V5 header: masks and alpha in the header
    v5.width = 1, v5.height = 1, v5.bit_count = 16, v5.compression = GX_BI_BITFIELDS;
    v5.info_size = 124;
    // Everything after the 40-byte core header travels in palette: the three masks first, then
    // zeros up to 124 - 40 = 84 bytes. The alpha mask that is printed is therefore 0.
    v5.palette = masks_of(0xF800, 0x07E0, 0x001F);
    v5.palette.resize(124 - 40, 0);
    // One 16-bit pixel, 0xFFFF, plus two padding bytes, which make the row 4 bytes long.
    v5.data = {0xFF, 0xFF, 0, 0};
    BmpParts v4_rgb; // a V4 header that holds masks, but no bit fields
    v4_rgb.width = 1, v4_rgb.height = 1, v4_rgb.bit_count = 24, v4_rgb.info_size = 108;
    // The V4 header's extra 108 - 40 = 68 bytes are zero, and compression is left at its default.
    // The header holds masks, yet no bmp_bit_fields line is expected.
    v4_rgb.palette.resize(108 - 40, 0);
    // Three bytes for the one 24-bit pixel and one byte of padding to reach 4.
    v4_rgb.data = {1, 2, 3, 0};
    BmpParts used; // an 8-bit file declaring 3 colours in use
    used.width = 1, used.height = 1, used.bit_count = 8, used.colours_used = 3;
    used.palette = palette_of({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    // The pixel is palette index 2, within the 3 colours declared in use, followed by row padding.
    used.data = {2, 0, 0, 0};
    PngPicture gray; // 4-bit gray, interlaced
    gray.width = 5, gray.height = 3, gray.colour_type = 0, gray.bit_depth = 4;
    gray.interlaced = true;
    // The gray sample is the column number, 0 to 4, which fits in 4 bits.
    gray.samples = [](uint32_t x, uint32_t) { return PngSamples{static_cast<uint16_t>(x)}; };
    const std::string png = file("gray.png");
    write_png(png, gray);
    PngPicture palette; // a palette image
    palette.width = 2, palette.height = 2, palette.colour_type = 3, palette.bit_depth = 2;
    palette.palette = {{0, 0, 0}, {255, 0, 0}};
    // Columns 0 and 1 pick the two palette entries.
    palette.samples = [](uint32_t x, uint32_t) { return PngSamples{static_cast<uint16_t>(x)}; };
    const std::string palette_png = file("palette.png");
    write_png(palette_png, palette);

    // Each case lists only lines that must appear somewhere in its block, not the whole block.
    const struct {
        const char *what;
        std::string path;
        std::vector<std::string> lines;
    } cases[] = {
        {"V5 bit fields",
         fixture("v5.bmp", bmp_file(v5)),
         {"format: BMP", "bmp_header: 124 (V5)",
          "bmp_bit_fields: red 0x0000F800 green 0x000007E0 blue 0x0000001F alpha 0x00000000",
          "bmp_palette_size: 0", "context_bits_per_pixel: 16"}},
        {"V4 without bit fields",
         fixture("v4.bmp", bmp_file(v4_rgb)),
         {"bmp_header: 108 (V4)", "bmp_palette_size: 0", "context_bits_per_pixel: 24"}},
        {"colours used",
         fixture("used.bmp", bmp_file(used)),
         {"bmp_header: 40 (info)", "bmp_palette_size: 3", "context_bits_per_pixel: 8"}},
        {"progressive JPEG",
         cjpeg(dir, "progressive", pattern_image(16, 16, 3), {"-progressive"}),
         {"format: JPEG", "kind: 4 (JPEG)", "jpeg_process: progressive", "jpeg_components: 3",
          "jpeg_colour_space: YCbCr"}},
        {"arithmetic JPEG",
         cjpeg(dir, "arithmetic", pattern_image(16, 16, 1), {"-arithmetic"}),
         {"jpeg_process: extended", "jpeg_components: 1", "jpeg_colour_space: gray"}},
        {"interlaced gray PNG",
         png,
         {"width: 5", "height: 3", "kind: 2 (bitmap)", "format: PNG",
          "file_size: " + std::to_string(read_file(png).size()), "png_bit_depth: 4",
          "png_colour_type: 0 (gray)", "png_interlace: Adam7", "context_bits_per_pixel: 24",
          "context_palette_size: 0"}},
        {"palette PNG",
         palette_png,
         {"png_bit_depth: 2", "png_colour_type: 3 (palette)", "png_interlace: none"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun r = run_gxtool({"info", c.path});
        // ASSERT returns from the whole test, so a failing case stops the cases after it.
        ASSERT_EQ(r.status, 0) << r.err;
        // rfind with position 0 checks a prefix: the block must begin with the case's file line.
        EXPECT_EQ(r.out.rfind("file: " + c.path + "\n", 0), 0u) << r.out;
        // Each line is searched with a newline on both sides so it matches a whole line, not part
        // of one. This works because the block opens with the file line and ends in a newline.
        for (const std::string &line : c.lines)
            EXPECT_NE(r.out.find("\n" + line + "\n"), std::string::npos)
                << "no line \"" << line << "\" in\n"
                << r.out;
    }
}

// Damaged pictures: a 16 x 16 24-bit BMP cut to 1/8, a JPEG cut to 1/3, a
// JPEG with two stray bytes before a marker. Each is described as usual,
// with fields for what the reader fills or libjpeg says, and one warning
// line naming the file; the status tells scripts.
TEST_F(Gxtool, InfoWarnsAboutDamagedPictures)
{
    TempDir dir;
    BmpParts whole;
    whole.width = 16, whole.height = 16;
    // 16 rows of 48 bytes; 48 is a multiple of 4, so there is no row padding.
    whole.data.assign(16 * 16 * 3, 0x80);
    Bytes cut_bmp = bmp_file(whole); // 54 + 768 bytes
    // (54 + 768) / 8 = 102 bytes, which leaves 102 - 54 = 48 bytes: exactly one row. BMP rows are
    // stored bottom-up, so the top 15 of the 16 rows are missing.
    cut_bmp.resize(cut_bmp.size() / 8);
    const std::string bmp = fixture("cut.bmp", cut_bmp);
    const ProgramRun b = run_gxtool({"info", bmp});
    EXPECT_EQ(b.status, 1);
    // The leading newline anchors whole lines. The truncated and rows_missing lines must sit
    // between the format lines and the context lines.
    EXPECT_NE(b.out.find("\nfile_size: 102\nbmp_header: 40 (info)\nbmp_palette_size: 0\n"
                         "truncated: 102 of 822 bytes\nrows_missing: 15 of 16\n"
                         "context_bits_per_pixel: 24\n"),
              std::string::npos)
        << b.out;
    EXPECT_EQ(b.err, "warning: " + bmp +
                         ": the file ends after 102 of the 822 bytes its header "
                         "declares: the top 15 of its 16 rows are missing, and the device shows "
                         "them black\n");

    Bytes jpeg = read_file(cjpeg(dir, "photo", pattern_image(48, 96, 3)));
    // Integer division, so the cut file is the encoded size / 3, rounded down.
    jpeg.resize(jpeg.size() / 3);
    const std::string cut = fixture("cut.jpg", jpeg);
    const ProgramRun j = run_gxtool({"info", cut});
    EXPECT_EQ(j.status, 1);
    std::smatch m;
    // The number of missing rows depends on where the encoded data stops, so it is captured here
    // and then required in standard output.
    ASSERT_TRUE(std::regex_match(
        j.err, m,
        std::regex("warning: " + cut +
                   ": the file ends before its picture data does "
                   "\\(libjpeg: \"Premature end of JPEG file\"\\): the bottom ([0-9]+) of its 96 "
                   "rows are missing, and the device shows them grey\n")))
        << j.err;
    // For the JPEG, the truncated line gives only the byte count, with no "of N" as for the BMP.
    EXPECT_NE(j.out.find("\njpeg_colour_space: YCbCr\ntruncated: " + std::to_string(jpeg.size()) +
                         " bytes\nrows_missing: " + m[1].str() +
                         " of 96\n"
                         "context_bits_per_pixel: 8\n"),
              std::string::npos)
        << j.out;
    // The premature end must be reported once, as truncation, and not again as a decoder_warning
    // line.
    EXPECT_EQ(j.out.find("decoder_warning"), std::string::npos) << "the early end, told twice";

    const std::string stray = fixture(
        "stray.jpg", with_stray_bytes(read_file(cjpeg(dir, "stray", pattern_image(8, 8, 1)))));
    const ProgramRun s = run_gxtool({"info", stray});
    EXPECT_EQ(s.status, 1);
    EXPECT_NE(s.out.find("\njpeg_colour_space: gray\ndecoder_warning: " + kStrayWarning +
                         "\ncontext_bits_per_pixel: 8\n"),
              std::string::npos)
        << s.out;
    EXPECT_EQ(s.err, "warning: " + stray + ": libjpeg warns \"" + kStrayWarning +
                         "\": the device shows what libjpeg makes of the damaged data\n");
    // Stray bytes alone must not be reported as truncation.
    EXPECT_EQ(s.out.find("truncated"), std::string::npos);
}

// Several files: each warning names its own, nothing of libjpeg's is
// printed bare, and every block is still printed. A JPEG cut inside its
// headers fails, its error saying so.
TEST_F(Gxtool, InfoWarningsNameTheirFile)
{
    TempDir dir;
    const Bytes jpeg = read_file(cjpeg(dir, "photo", pattern_image(48, 96, 1)));
    const std::string stray = fixture("b.jpg", with_stray_bytes(jpeg));
    // A third of the file keeps its headers but cuts its scan data.
    const std::string cut = fixture("a.jpg", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 3));
    const std::string headers_only =
        fixture("d.jpg", Bytes(jpeg.begin(), jpeg.begin() + first_scan_data_offset(jpeg) - 4));
    const std::string clean = fixture("c.bmp", rgb_fixture());
    // Standard error is expected in this argument order. The clean BMP adds no line to it.
    const ProgramRun r = run_gxtool({"info", cut, clean, stray, headers_only});
    EXPECT_EQ(r.status, 1);
    // Only these three files are checked for a block. headers_only is left out because it fails.
    for (const std::string &name : {cut, clean, stray})
        EXPECT_NE(r.out.find("file: " + name + "\n"), std::string::npos) << name;
    const std::regex lines("warning: " + cut +
                           ": the file ends before [^\n]*\n"
                           "warning: " +
                           stray + ": libjpeg warns \"" + kStrayWarning +
                           "\": [^\n]*\n"
                           "error 14: " +
                           headers_only + ": JPEG decoding failed: the file ends after [0-9]+ "
                           "bytes, before its picture data \\(libjpeg: \"[^\n]*\"\\)\n");
    // regex_match must cover all of standard error: exactly two warnings and then error 14, the
    // decoding failure for the file cut in its headers.
    EXPECT_TRUE(std::regex_match(r.err, lines)) << r.err;
}

} // namespace
