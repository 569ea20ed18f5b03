// What every gxtool command shares: library failures with their codes,
// open failures that say why, "-" for standard input and output, FIFOs,
// symbolic links and devices as inputs and outputs, and failed writes that
// leave what was there.
#include "tests/tools/gxtool/gxtool_run.h"
#include "tests/gx/tile_sheets.h"
#include "tools/image_writers/jpeg_writer.h"
#include "tools/image_writers/png_writer.h"

#include <jpeglib.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace gxtest;
using namespace image_writers;

namespace {

// Every refusal: the error line keeps its code and its text, and says after
// them why and what to do; info first prints what it could read of the file.
TEST_F(Gxtool, RefusalsNameTheirCauseAndExitOne)
{
    Bytes not_bmp = rgb_fixture();
    not_bmp[1] = 'A';
    Bytes compression2 = rgb_fixture();
    compression2[30] = 2;
    Bytes os2 = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0x1A, 0x03, 0, 0, // data at 26 + 768
                 12, 0, 0, 0, 4, 0, 4, 0, 1, 0, 8, 0};
    for (int i = 0; i < 256; ++i)
        os2.insert(os2.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
    os2.resize(os2.size() + 16, 0x05);
    const Bytes cmyk = jpeg_file(pattern_image(8, 6, 4), JCS_CMYK, {});
    JpegForm many;
    many.progressive = true;
    many.scans = 300;
    const Bytes scans = jpeg_file(pattern_image(8, 6, 3), JCS_RGB, many);
    write_png(file("p.png"), sheet_picture(4, 4, 1, 1));
    Bytes cut_png = read_file(file("p.png"));
    cut_png.resize(cut_png.size() - 20);

    const std::string missing = file("missing.bmp");
    const auto bmp_lines = [](const std::string &size) {
        return "width: 3\nheight: 2\nformat: BMP\nfile_size: " + size +
               "\nbmp_header: 40 (info)\nbmp_palette_size: 0\n";
    };
    const struct {
        const char *name;
        Bytes contents;
        std::string facts; // info's lines after "file: NAME"
        std::string error; // after "error N: NAME: "
    } cases[] = {
        {"ba.bmp", not_bmp, "format: unknown\nfile_size: 78\n",
         "7: NAME: not a BMP file: its first bytes are those of no picture format known here "
         "(a BMP starts with \"BM\", a JPEG with FF D8, a PNG with 89 \"PNG\")"},
        {"empty.bmp", {}, "format: empty\nfile_size: 0\n", "7: NAME: not a BMP file: the file is empty"},
        {"notes.txt", {'h', 'i', '\n'}, "format: text\nfile_size: 3\n",
         "7: NAME: not a BMP file: it holds text, not a picture"},
        {"a.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "format: GIF\nfile_size: 10\n",
         "7: NAME: not a BMP file: it is a GIF file; the readers take BMP, JPEG and PNG: "
         "convert it to PNG, JPEG or BMP first"},
        {"a.tif", {'M', 'M', 0, 42, 0, 0, 0, 8}, "format: TIFF\nfile_size: 8\n",
         "7: NAME: not a BMP file: it is a TIFF file; the readers take BMP, JPEG and PNG: "
         "convert it to PNG, JPEG or BMP first"},
        {"a.webp", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P'},
         "format: WebP\nfile_size: 12\n",
         "7: NAME: not a BMP file: it is a WebP file; the readers take BMP, JPEG and PNG: "
         "convert it to PNG, JPEG or BMP first"},
        {"c2.bmp", compression2, bmp_lines("78"),
         "8: NAME: unsupported compression or image format: its compression 2 (4-bit "
         "run-length) is not one the reader takes (none, 8-bit run-length, bit fields): save it "
         "uncompressed"},
        {"os2.bmp", os2, "width: 4\nheight: 4\nformat: BMP\nfile_size: 810\nbmp_header: 12 (core)\n",
         "8: NAME: unsupported compression or image format: it has an OS/2 1.x header (12 "
         "bytes, 16-bit sizes), which the reader does not take: save it as a Windows BMP "
         "(40-byte header)"},
        {"photo.jpg", {0xFF, 0xD8, 0xFF, 0xD9}, "format: JPEG\nfile_size: 4\n",
         "14: NAME: JPEG decoding failed: libjpeg says \"JPEG datastream contains no image\""},
        {"cmyk.jpg", cmyk,
         "width: 8\nheight: 6\nformat: JPEG\nfile_size: " + std::to_string(cmyk.size()) +
             "\njpeg_process: baseline\njpeg_components: 4\njpeg_colour_space: CMYK\n",
         "14: NAME: JPEG decoding failed: its colour space is CMYK, which the reader does not "
         "take: save it as RGB (YCbCr) or gray"},
        {"scans.jpg", scans,
         "width: 8\nheight: 6\nformat: JPEG\nfile_size: " + std::to_string(scans.size()) +
             "\njpeg_process: progressive\njpeg_components: 3\njpeg_colour_space: YCbCr\n",
         "14: NAME: JPEG decoding failed: it has more than 256 scans, the most the reader takes: "
         "save it as baseline, or progressive with the encoder's usual scans"},
        {"cut.png", cut_png,
         "width: 4\nheight: 4\nformat: PNG\nfile_size: " + std::to_string(cut_png.size()) +
             "\npng_bit_depth: 8\npng_colour_type: 2 (RGB)\npng_interlace: none\n",
         "8: NAME: unsupported compression or image format: the file ends after " +
             std::to_string(cut_png.size()) + " bytes, before its end chunk (libpng: \"Read Error\")"},
    };
    const auto replaced = [](std::string text, const std::string &name) {
        return text.replace(text.find("NAME"), 4, name);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = fixture(c.name, c.contents);
        const std::string err = "error " + replaced(c.error, input) + "\n";
        const ProgramRun info = run_gxtool({"info", input});
        EXPECT_EQ(info.status, 1);
        EXPECT_EQ(info.out, "file: " + input + "\n" + c.facts);
        EXPECT_EQ(info.err, err);

        const std::string png = file(std::string(c.name) + ".png");
        const ProgramRun topng = run_gxtool({"topng", input, png});
        EXPECT_EQ(topng.status, 1);
        EXPECT_EQ(topng.err, err);
        EXPECT_FALSE(file_exists(png));

        // An output that existed keeps what it held.
        write_file(png, {'k', 'e', 'p', 't'});
        EXPECT_EQ(run_gxtool({"topng", input, png}).status, 1);
        EXPECT_EQ(read_file(png), (Bytes{'k', 'e', 'p', 't'}));
    }
    // A name that opens nothing: no block, the reason from the system.
    const ProgramRun info = run_gxtool({"info", missing});
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(info.out, "");
    EXPECT_EQ(info.err, "error 6: cannot open " + missing + ": No such file or directory\n");
}

// A file the process may not read: the message says why it failed.
TEST_F(Gxtool, OpenFailuresSayWhy)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root may read every file";
    const std::string bmp = fixture("unreadable.bmp", rgb_fixture());
    ASSERT_EQ(chmod(bmp.c_str(), 0), 0);
    const ProgramRun r = run_gxtool({"info", bmp});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error 6: cannot open " + bmp + ": Permission denied\n");
}

TEST_F(Gxtool, UnwritableOutputExitsOne)
{
    const std::string out = file("no-such-folder/out.png");
    const ProgramRun r = run_gxtool({"topng", fixture("rgb.bmp", rgb_fixture()), out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error: cannot write " + out + ": No such file or directory\n");
}

// "-" reads standard input and writes standard output.
TEST_F(Gxtool, DashIsStandardInputAndOutput)
{
    const std::string bmp = fixture("rgb.bmp", rgb_fixture());
    RunOptions from_stdin;
    from_stdin.stdin_path = bmp;
    const ProgramRun info = run_gxtool({"info", "-"}, from_stdin);
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out.rfind("file: standard input\nwidth: 3\n", 0), 0u) << info.out;

    const ProgramRun topng = run_gxtool({"topng", "-", "-"}, from_stdin);
    EXPECT_EQ(topng.status, 0) << topng.err;
    const std::string png = file("stdout.png");
    write_file(png, Bytes(topng.out.begin(), topng.out.end()));
    EXPECT_EQ(read_png(png).rgb,
              (Bytes{10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // /dev/stdout is standard output too, here a regular file, written in place.
    const ProgramRun dev_stdout = run_gxtool({"topng", "-", "/dev/stdout"}, from_stdin);
    EXPECT_EQ(dev_stdout.status, 0) << dev_stdout.err;
    EXPECT_EQ(dev_stdout.out, topng.out);

    RunOptions empty; // standard input is /dev/null
    const ProgramRun nothing = run_gxtool({"topng", "-", file("out.png")}, empty);
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.err, "error 7: standard input: not a BMP file: the file is empty\n");
}

// Standard output closed by its reader, or the copy of standard input cut
// by the file size limit: reported, and the copy is removed.
TEST_F(Gxtool, WriteFailuresRemoveTheInputCopy)
{
    const std::string tmp = file("tmp");
    ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
    RunOptions closed;
    closed.stdin_path = fixture("rgb.bmp", rgb_fixture());
    closed.closed_stdout = true;
    closed.tmpdir = tmp;
    BmpParts large; // 3 KB, more than the limit below allows the copy
    large.width = 32, large.height = 32, large.bit_count = 24;
    large.data.assign(32 * 32 * 3, 0);
    RunOptions limited;
    limited.stdin_path = fixture("large.bmp", bmp_file(large));
    limited.file_size_limit = 1024;
    limited.tmpdir = tmp;
    const struct {
        const char *name;
        RunOptions options;
        std::string err;
    } cases[] = {
        {"closed pipe", closed, "error: cannot write -: Broken pipe\n"},
        // The copy fails, not the input: said so, naming the folder.
        {"size limit", limited,
         "error: cannot copy standard input to the temporary folder " + tmp +
             " (TMPDIR): File too large\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun r = run_gxtool({"topng", "-", "-"}, c.options);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(std::filesystem::is_empty(tmp));
    }
}

// A FIFO as the input is read once, its first bytes included, and named in
// messages by its own path.
TEST_F(Gxtool, FifoInputIsReadWhole)
{
    const std::string fifo = file("in.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const Bytes bmp = rgb_fixture();
    std::thread writer([&] { write_file(fifo, bmp); });
    const ProgramRun info = run_gxtool({"info", fifo});
    writer.join();
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out.rfind("file: " + fifo + "\nwidth: 3\n", 0), 0u) << info.out;
}

// An input is opened once and judged by what was opened: a folder or a
// device is refused unread, as the readers refuse it, and gets no block.
TEST_F(Gxtool, FoldersAndDevicesAreRefusedUnread)
{
    const struct {
        std::string input, err;
    } cases[] = {
        {dir_path(), "error 6: cannot open " + dir_path() + ": Is a directory\n"},
        {"/dev/zero", "error 6: cannot open /dev/zero: Operation not supported\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        const ProgramRun r = run_gxtool({"info", c.input});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
}

// A FIFO as the output is written in place and stays a FIFO, also when the
// command fails before writing.
TEST_F(Gxtool, FifoOutputIsWrittenInPlaceAndKept)
{
    const std::string fifo = file("out.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Bytes received;
    std::thread reader([&] { received = read_file(fifo); });
    const ProgramRun r = run_gxtool({"topng", fixture("rgb.bmp", rgb_fixture()), fifo});
    reader.join();
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_GE(received.size(), 8u);
    EXPECT_EQ(Bytes(received.begin() + 1, received.begin() + 4), (Bytes{'P', 'N', 'G'}));

    const ProgramRun failed = run_gxtool({"topng", file("missing.bmp"), fifo});
    EXPECT_EQ(failed.status, 1);
    struct stat st;
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A symbolic link as the output stays a link and the PNG replaces its
// target; a link that leads nowhere is refused, as cp refuses it, and
// nothing is created.
TEST_F(Gxtool, SymbolicLinkOutputIsKept)
{
    const std::string bmp = fixture("rgb.bmp", rgb_fixture());
    write_file(file("old.png"), {'o', 'l', 'd'});
    ASSERT_EQ(mkdir(file("sub").c_str(), 0700), 0);
    const struct {
        const char *link, *points_to, *target;
        bool written;
    } cases[] = {
        {"to-old.png", "old.png", "old.png", true},
        {"dangling.png", "new.png", "new.png", false},
        {"sub/relative.png", "../sub-new.png", "sub-new.png", false},
        {"twice.png", "sub/link.png", "twice-new.png", false}, // a link to a dangling link
    };
    ASSERT_EQ(symlink("../twice-new.png", file("sub/link.png").c_str()), 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        ASSERT_EQ(symlink(c.points_to, file(c.link).c_str()), 0);
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        const ProgramRun r = run_gxtool({"topng", bmp, file(c.link)});
        struct stat st;
        ASSERT_EQ(lstat(file(c.link).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        if (c.written) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(read_png(file(c.target)).width, 3u);
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, "error: cannot write " + file(c.link) +
                                 ": not writing through dangling symlink\n");
            EXPECT_NE(access(file(c.target).c_str(), F_OK), 0);
        }
    }
    EXPECT_EQ(test_support::names_in(file("sub")),
              (std::vector<std::string>{"link.png", "relative.png"}));
}

// A name of 255 bytes, the longest a file system takes, is written like any
// other: its temporary file beside it gets a shorter name.
TEST_F(Gxtool, LongestOutputNameIsWritten)
{
    const std::string out = file(std::string(251, 'n') + ".png");
    const ProgramRun r = run_gxtool({"topng", fixture("rgb.bmp", rgb_fixture()), out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_png(out).width, 3u);
}

// A regular file under /dev that names no open file (in /dev/shm) is an
// ordinary output: replaced whole, not overwritten in place over a longer
// old content.
TEST_F(Gxtool, RegularFileInDevShmIsReplacedWhole)
{
    std::unique_ptr<TempDir> folder;
    try {
        folder = std::make_unique<TempDir>("gxtool-test", "/dev/shm");
    } catch (const std::runtime_error &) {
        GTEST_SKIP() << "no writable /dev/shm here";
    }
    const std::string out = folder->file("old.png");
    write_file(out, Bytes(64 * 1024, 'x'));
    const ProgramRun r = run_gxtool({"topng", fixture("rgb.bmp", rgb_fixture()), out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_LT(read_file(out).size(), 1024u);
    EXPECT_EQ(read_png(out).width, 3u);
}

// A write that fails part way (the file size limit) leaves an existing
// output as it was and no temporary file beside it.
TEST_F(Gxtool, FailedWriteKeepsTheExistingFile)
{
    const std::string bmp = file("wide.bmp");
    BmpParts big;
    big.width = 400, big.height = 400, big.bit_count = 24;
    std::mt19937 random(7); // noise, which compresses poorly
    for (uint32_t i = 0; i < 400 * 1200; ++i)
        big.data.push_back(static_cast<uint8_t>(random()));
    write_file(bmp, bmp_file(big));
    const std::string out = file("kept.png");
    write_file(out, {'o', 'l', 'd'});
    RunOptions limited;
    limited.file_size_limit = 64 * 1024; // the BMP is larger; the PNG would be too
    const ProgramRun r = run_gxtool({"topng", bmp, out}, limited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error: cannot write " + out + ": File too large\n");
    EXPECT_EQ(read_file(out), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_path()),
                            std::filesystem::directory_iterator()),
              2); // wide.bmp and kept.png

    // The same output written without the limit.
    const ProgramRun ok = run_gxtool({"topng", bmp, out});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(read_png(out).width, 400u);
}

// A device that fails every write (a private node of /dev/full's numbers)
// is written in place and never removed.
TEST_F(Gxtool, FailingDeviceOutputIsReportedAndKept)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    const std::string full = file("full");
    if (mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0)
        GTEST_SKIP() << "mknod is not permitted here: " << std::strerror(errno);
    const int probe = open(full.c_str(), O_WRONLY);
    if (probe < 0)
        GTEST_SKIP() << "the device cannot be opened here: " << std::strerror(errno);
    close(probe);
    const ProgramRun r = run_gxtool({"topng", fixture("rgb.bmp", rgb_fixture()), full});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error: cannot write " + full + ": No space left on device\n");
    struct stat st;
    ASSERT_EQ(lstat(full.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

} // namespace
