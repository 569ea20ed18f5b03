// studycheck stays inside the data it is given and within bounds: names
// that lead out of the data folder are reported and never read, names from
// the data are escaped in the report, a picture swapped for a FIFO does not
// block it, the preview reads no picture or icon sheet by name (one swapped
// for a link out or a FIFO after the check is not followed or waited on), a
// large word page file does not take memory in proportion, and a word page
// file named by several chapters is checked once.
#include "tests/gx/test_files.h"
#include "tests/gx/tile_sheets.h"
#include "tests/support/screen_checks.h"
#include "tests/tools/studycheck/run_studycheck.h"
#include "tools/image_writers/bmp_writer.h"
#include "tools/image_writers/png_writer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace gxtest;
using image_writers::Bytes;
using namespace screen_checks;
using namespace studycheck_run;

namespace {

Bytes bmp_picture(uint8_t grey = 0x40)
{
    image_writers::BmpParts parts;
    parts.width = 8;
    parts.height = 8;
    parts.data.assign(static_cast<size_t>((8 * 3 + 3) / 4 * 4) * 8, grey);
    return image_writers::bmp_file(parts);
}

// A page naming path and four pictures (lines 2..9 after its mark).
std::vector<std::string> page(const std::string &path, const std::vector<std::string> &pics)
{
    return {"#",
            "query=Where",
            "path=" + path,
            "pic1=" + pics[0],
            "pic2=" + pics[1],
            "pic3=" + pics[2],
            "pic4=" + pics[3],
            "ans=1",
            "timeout=5"};
}

// A data folder inside the test's folder, with a regular picture outside it
// (which a confined check must never find).
struct DataSet {
    TempDir dir;
    std::string data = dir.file("data");
    DataSet()
    {
        std::filesystem::create_directories(data + "/pics");
        write_file(data + "/pics/ok.bmp", bmp_picture());
        write_file(dir.file("outside.bmp"), bmp_picture());
    }
    void index(const std::string &file) const
    {
        write_text(data + "/chapters.idx",
                   crlf({"#", "space=1", "title=One", "path=pics", "file=" + file, "#"}));
    }
    void pages(std::vector<std::string> lines) const
    {
        lines.push_back("#");
        write_text(data + "/pages.wp", crlf(lines));
    }
};

const std::string kLeaves = "leaves the data folder: the device would read outside its stick there";

struct EscapingCase {
    const char *what;
    std::function<void(const DataSet &)> make;
    std::vector<std::string> report; // after DATA/
};

const EscapingCase kEscaping[] = {
    {"a path up and out",
     [](const DataSet &d) {
         d.index("pages.wp");
         d.pages(page("../../..", {"etc/passwd", "ok.bmp", "ok.bmp", "ok.bmp"}));
     },
     {"pages.wp:3: error: path ../../.. " + kLeaves + "; its pictures are not read"}},
    {"an absolute picture",
     [](const DataSet &d) {
         d.index("pages.wp");
         d.pages(page("", {"/etc/passwd", "pics/ok.bmp", "pics/ok.bmp", "pics/ok.bmp"}));
     },
     {"pages.wp:4: error: picture /etc/passwd " + kLeaves}},
    {"a picture up through its folder",
     [](const DataSet &d) {
         d.index("pages.wp");
         d.pages(page("pics", {"ok.bmp", "../../outside.bmp", "ok.bmp", "ok.bmp"}));
     },
     {"pages.wp:5: error: picture pics/../../outside.bmp " + kLeaves}},
    {"a picture that is a link out",
     [](const DataSet &d) {
         std::filesystem::create_symlink("../../outside.bmp", d.data + "/pics/link.bmp");
         d.index("pages.wp");
         d.pages(page("pics", {"ok.bmp", "ok.bmp", "link.bmp", "ok.bmp"}));
     },
     {"pages.wp:6: error: picture pics/link.bmp " + kLeaves}},
    {"a folder that is a link to an absolute place",
     [](const DataSet &d) {
         std::filesystem::create_symlink(d.dir.path(), d.data + "/up");
         d.index("pages.wp");
         d.pages(page("up", {"outside.bmp", "outside.bmp", "outside.bmp", "outside.bmp"}));
     },
     {"pages.wp:3: error: path up " + kLeaves + "; its pictures are not read"}},
    {"a word page file outside",
     [](const DataSet &d) {
         write_text(d.dir.file("outside.wp"),
                    crlf(page("pics", {"ok.bmp", "ok.bmp", "ok.bmp", "ok.bmp"})) + "#\r\n");
         d.index("../outside.wp");
     },
     {"chapters.idx:1: error: the device shows no word page in any chapter: every chapter is empty",
      "chapters.idx:5: error: word page file ../outside.wp " + kLeaves}},
    {"a link inside, through a folder and back up",
     [](const DataSet &d) {
         std::filesystem::create_symlink("pics/ok.bmp", d.data + "/same.bmp");
         d.index("pages.wp");
         d.pages(page("pics", {"../same.bmp", "ok.bmp", "ok.bmp", "ok.bmp"}));
     },
     {}},
};

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

} // namespace

TEST(Confined, NamesLeadingOutAreReportedNeverRead)
{
    for (const EscapingCase &c : kEscaping) {
        SCOPED_TRACE(c.what);
        DataSet set;
        c.make(set);
        const ProgramRun run = studycheck({set.data});
        std::vector<std::string> got = lines_of(run.out);
        ASSERT_FALSE(got.empty());
        got.pop_back(); // the summary
        std::vector<std::string> expected;
        for (const std::string &line : c.report)
            expected.push_back(set.data + "/" + line);
        EXPECT_EQ(got, expected) << run.out;
        EXPECT_EQ(run.status, c.report.empty() ? 0 : 1) << run.out;
    }
}

// The preview draws a picture that leads out as missing: the outside file
// is a good picture, so a drawn cell would show it was read.
TEST(Confined, ThePreviewDrawsAPictureOutsideAsMissing)
{
    DataSet set;
    std::filesystem::create_symlink("../../outside.bmp", set.data + "/pics/link.bmp");
    set.index("pages.wp");
    set.pages(page("pics", {"link.bmp", "ok.bmp", "ok.bmp", "ok.bmp"}));
    const std::string out = set.dir.file("out");
    const ProgramRun run = studycheck({set.data, "--render", out});
    ASSERT_EQ(run.status, 1) << run.out;
    Png png(out + "/page-1.png");
    ASSERT_NE(png.dc, nullptr);
    const auto red = [](ScreenPixel p) { return p.r > 150 && p.g < 100 && p.b < 100; };
    EXPECT_GT(count(png.dc, pages::picture_cell(0), 40, red), 100) << "drawn as missing";
    EXPECT_EQ(count(png.dc, pages::picture_cell(1), 40, red), 0) << "a picture inside is drawn";
}

namespace {

// A picture larger than the preview's whole budget of decoded pixels (64
// MiB), so that the preview loads it again instead of drawing what the
// check decoded: 8192 x 8200 at 8 bits, grey, in a small run-length file.
Bytes huge_picture()
{
    constexpr int kWidth = 8192, kHeight = 8200;
    image_writers::BmpParts parts;
    parts.width = kWidth;
    parts.height = kHeight;
    parts.bit_count = 8;
    parts.compression = 1; // run-length, 8 bits
    parts.palette = image_writers::palette_of({{128, 128, 128}});
    parts.colours_used = 1;
    for (int y = 0; y < kHeight; ++y) {
        for (int left = kWidth; left > 0; left -= 255)
            parts.data.insert(parts.data.end(), {static_cast<uint8_t>(std::min(left, 255)), 0});
        parts.data.insert(parts.data.end(), {0, 0}); // end of the row
    }
    parts.data.insert(parts.data.end(), {0, 1}); // end of the picture
    return image_writers::bmp_file(parts);
}

// Runs studycheck with its standard output into a small pipe, and runs
// `between` when the first bytes of the report come: the report is written
// when everything is checked, and the preview drawn after the whole report;
// a report far larger than the pipe and studycheck's buffer
// (index_with_missing_files) keeps studycheck waiting for the pipe until
// `between` is done.
// Returns the status, or -1 when it did not end within the limit.
int studycheck_paused(const std::vector<std::string> &args, const std::function<void()> &between)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    fcntl(fds[1], F_SETPIPE_SZ, 4096);
    const std::vector<std::string> command =
        console_harness::target_command(studycheck_command(args));
    std::vector<char *> argv;
    for (const std::string &arg : command)
        argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    // The runner cannot hold its output back: this test needs a pipe it
    // reads a byte of, then nothing until the swap is done. fork and exec
    // as the runner does (posix_spawn fails under the target's emulator).
    const int null_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t pid = fork();
    if (pid == 0) {
        if (dup2(null_input, STDIN_FILENO) < 0 || dup2(fds[1], STDOUT_FILENO) < 0)
            _exit(127);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(null_input);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    const auto left_ms = [&] {
        return static_cast<int>(
            std::max<long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count()));
    };
    bool first = true;
    for (;;) {
        pollfd ready{fds[0], POLLIN, 0};
        if (poll(&ready, 1, left_ms()) <= 0)
            break; // the limit: killed below
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, first ? 1 : sizeof buffer);
        if (n <= 0)
            break;
        if (first)
            between();
        first = false;
    }
    close(fds[0]);
    for (;;) {
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (left_ms() == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Chapters naming word page files that are not there: a report of about
// 100 bytes a chapter, and nothing more to draw.
std::string index_with_missing_files(int chapters)
{
    std::vector<std::string> lines = {"#",         "space=1",       "title=One",
                                      "path=pics", "file=pages.wp", "#"};
    for (int i = 2; i <= chapters; ++i) {
        const std::vector<std::string> more = {"space=" + std::to_string(i), "title=T", "path=pics",
                                               "file=gone" + std::to_string(i) + ".wp", "#"};
        lines.insert(lines.end(), more.begin(), more.end());
    }
    return crlf(lines);
}

const image_writers::Rgb kGreen{30, 160, 40};

bool near(ScreenPixel shown, image_writers::Rgb meant)
{
    return std::abs(shown.r - meant.red) <= 8 && std::abs(shown.g - meant.green) <= 8 &&
           std::abs(shown.b - meant.blue) <= 8;
}

// What the first picture cell of the page shows.
enum class Cell { CrossedOut, CheckedPicture, CheckedHuge };

struct SwapCase {
    const char *what;
    Bytes picture;                             // pics/first.bmp when checked
    std::function<void(const DataSet &)> swap; // after the check
    Cell shown;
};

void swap_for_link_out(const DataSet &d)
{
    const std::string name = d.data + "/pics/first.bmp";
    std::filesystem::remove(name);
    std::filesystem::create_symlink("../../outside-green.bmp", name);
}

void swap_for_fifo(const DataSet &d)
{
    const std::string name = d.data + "/pics/first.bmp";
    std::filesystem::remove(name);
    ASSERT_EQ(mkfifo(name.c_str(), 0644), 0);
}

} // namespace

// A picture swapped after the check, before the preview draws it: a
// picture the check decoded is drawn as checked, one larger than the
// preview's budget too (it is kept, decoded once), so a link out is not
// followed and a FIFO not waited on. The file outside is green: a green
// cell would show it was read.
TEST(Swapped, ThePreviewReadsNoPictureByName)
{
    const SwapCase cases[] = {
        {"a picture the check decoded, swapped for a link out", bmp_picture(), swap_for_link_out,
         Cell::CheckedPicture},
        {"a picture larger than the budget, swapped for a link out", huge_picture(),
         swap_for_link_out, Cell::CheckedHuge},
        {"a picture larger than the budget, swapped for a FIFO", huge_picture(), swap_for_fifo,
         Cell::CheckedHuge},
    };
    for (const SwapCase &c : cases) {
        SCOPED_TRACE(c.what);
        DataSet set;
        write_file(set.dir.file("outside-green.bmp"), [] {
            image_writers::BmpParts parts;
            parts.width = 8;
            parts.height = 8;
            for (int i = 0; i < 8 * 8; ++i)
                parts.data.insert(parts.data.end(), {kGreen.blue, kGreen.green, kGreen.red});
            return image_writers::bmp_file(parts);
        }());
        write_file(set.data + "/pics/first.bmp", c.picture);
        write_text(set.data + "/chapters.idx", index_with_missing_files(1000));
        set.pages(page("pics", {"first.bmp", "ok.bmp", "ok.bmp", "ok.bmp"}));
        const std::string out = set.dir.file("out");
        const int status = studycheck_paused({set.data, "--render", out}, [&] { c.swap(set); });
        ASSERT_EQ(status, 1) << "blocked, or failed";
        Png png(out + "/page-1.png");
        ASSERT_NE(png.dc, nullptr);
        const pages::Rect cell = pages::picture_cell(0);
        const auto green_ink = [](ScreenPixel p) { return near(p, kGreen); };
        const auto red = [](ScreenPixel p) { return p.r > 150 && p.g < 100 && p.b < 100; };
        EXPECT_EQ(count(png.dc, cell, 0, green_ink), 0) << "the picture outside was drawn";
        const ScreenPixel middle = pixel(png.dc, (cell.x0 + cell.x1) / 2, (cell.y0 + cell.y1) / 2);
        if (c.shown == Cell::CrossedOut) {
            EXPECT_GT(count(png.dc, cell, 40, red), 100) << "drawn as missing";
        } else {
            EXPECT_EQ(count(png.dc, cell, 40, red), 0) << "drawn as missing";
            const image_writers::Rgb checked =
                c.shown == Cell::CheckedHuge ? image_writers::Rgb{128, 128, 128}
                                             : image_writers::Rgb{0x40, 0x40, 0x40};
            EXPECT_TRUE(near(middle, checked)) << "not the picture checked";
        }
    }
}

// The icon sheet is opened through the data folder too: a sheet reached by
// a link inside is cut, one by a link out is not read, a FIFO not waited on
// (both reported).
TEST(Confined, TheIconSheetStaysInside)
{
    const struct {
        const char *what;
        std::function<void(const DataSet &)> make;
        bool drawn;
    } cases[] = {
        {"a link inside",
         [](const DataSet &d) {
             std::filesystem::copy_file(d.dir.file("sheet.png"), d.data + "/pics/sheet.png");
             std::filesystem::create_symlink("pics/sheet.png", d.data + "/icons.png");
         },
         true},
        {"a link out",
         [](const DataSet &d) {
             std::filesystem::create_symlink("../sheet.png", d.data + "/icons.png");
         },
         false},
        {"a FIFO", [](const DataSet &d) { mkfifo((d.data + "/icons.png").c_str(), 0644); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DataSet set;
        image_writers::write_png(set.dir.file("sheet.png"), gxtest::sheet_picture(128, 32, 32, 32));
        c.make(set);
        set.index("pages.wp");
        set.pages(page("pics", {"ok.bmp", "ok.bmp", "ok.bmp", "ok.bmp"}));
        const std::string out = set.dir.file("out");
        const ProgramRun run = studycheck({set.data, "--render", out});
        ASSERT_EQ(run.status, c.drawn ? 0 : 1) << run.out;
        Png png(out + "/page-1.png");
        ASSERT_NE(png.dc, nullptr);
        const image_writers::Rgb star = gxtest::tile_colour(0), white{255, 255, 255};
        EXPECT_TRUE(near(pixel(png.dc, 16 + 16, 18 + 16), c.drawn ? star : white));
    }
}

// Bytes of the data that a terminal would act on are shown escaped, and a
// file name that holds ':' is quoted so that it cannot pass for FILE:LINE.
TEST(Escaped, NamesWithControlsAndColons)
{
    DataSet set;
    write_text(set.data + "/chapters.idx",
               crlf({"#", "space=1", "title=One", "path=pics", "file=a:1.wp", "#"}));
    write_text(set.data + "/a:1.wp",
               crlf(page("pics", {"\x1b[8mhidden.bmp", "ok.bmp", "ok.bmp", "ok.bmp"})) + "#\r\n");
    const ProgramRun run = studycheck({set.data});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "\"" + set.data +
                           "/a:1.wp\":4: error: picture pics/\\x1b[8mhidden.bmp not found\n"
                           "1 chapter, 1 word page, 2 pictures: 1 error, 0 warnings\n");
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
}

// A picture swapped for a FIFO and back while studycheck runs (between a
// look at the name and its opening, at some point) never blocks it: the
// file is judged on what was opened.
TEST(Swapped, AFifoInPlaceOfAPictureDoesNotBlock)
{
    DataSet set;
    constexpr int kPictures = 200;
    std::vector<std::string> lines;
    for (int i = 0; i < kPictures; i += 4) {
        std::vector<std::string> pics;
        for (int k = 0; k < 4; ++k) {
            const std::string name = "p" + std::to_string(i + k) + ".bmp";
            write_file(set.data + "/pics/" + name, bmp_picture());
            pics.push_back(name);
        }
        const std::vector<std::string> one = page("pics", pics);
        lines.insert(lines.end(), one.begin(), one.end());
    }
    set.index("pages.wp");
    set.pages(lines);
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        const std::string fifo = set.dir.file("fifo"), regular = set.dir.file("regular");
        while (!done) {
            for (int i = 0; i < kPictures && !done; ++i) {
                const std::string name = set.data + "/pics/p" + std::to_string(i) + ".bmp";
                mkfifo(fifo.c_str(), 0644);
                std::rename(fifo.c_str(), name.c_str());
                write_file(regular, bmp_picture());
                std::rename(regular.c_str(), name.c_str());
            }
        }
    });
    const ProgramRun run = studycheck({set.data, "--render", set.dir.file("out")});
    done = true;
    swapper.join();
    EXPECT_TRUE(run.status == 0 || run.status == 1) << "studycheck blocked or failed: " << run.out;
}

// Two names for one word page file (its name, the same through "./", a
// hard link) in three chapters: its problem is reported once, the pages
// count for each chapter, and each chapter after the first is told that it
// shows the pages of the first.
TEST(SharedFile, CheckedOncePerFile)
{
    DataSet set;
    std::vector<std::string> lines = page("pics", {"ok.bmp", "ok.bmp", "ok.bmp", "ok.bmp"});
    lines[1] = "QUERY=Where"; // a warning
    set.pages(lines);
    ASSERT_EQ(link((set.data + "/pages.wp").c_str(), (set.data + "/linked.wp").c_str()), 0);
    write_text(set.data + "/chapters.idx",
               crlf({"#", "space=1", "title=One", "path=pics", "file=pages.wp", "#", "space=2",
                     "title=Two", "path=pics", "file=./pages.wp", "#", "space=3", "title=Three",
                     "path=pics", "file=linked.wp", "#"}));
    const ProgramRun run = studycheck({set.data});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, set.data +
                           "/chapters.idx:10: error: chapter 2 names the word page file of chapter "
                           "1 (line 5): the device shows the same pages under both titles; give "
                           "each chapter its own file\n" +
                           set.data +
                           "/chapters.idx:15: error: chapter 3 names the word page file of chapter "
                           "1 (line 5): the device shows the same pages under both titles; give "
                           "each chapter its own file\n" +
                           set.data +
                           "/pages.wp:2: warning: the key \"QUERY=\" is written in other "
                           "letters than \"query=\": the device takes its value all the same\n"
                           "3 chapters, 3 word pages, 1 picture: 2 errors, 1 warning\n");
}

namespace {

// Runs studycheck with its output dropped; returns its peak resident
// memory in KiB, or -1 when it did not end normally within the limit.
long peak_kib(const std::string &data)
{
    console_harness::ChildSetup setup;
    setup.argv = studycheck_command({data});
    setup.out = {console_harness::Stream::kFile, "/dev/null"};
    const ProgramRun run = console_harness::run_captured(setup, "", 120000);
    return run.status >= 0 ? run.peak_kib : -1;
}

} // namespace

// A large word page file (long comment lines, a run of value lines with no
// record mark between them, and a great many empty records) is checked in
// memory that does not grow with it. A loose bound:
// the growth over a small data set is under a quarter of the file (keeping
// it whole once would take all of it); the figures are in the benchmark.
TEST(Bounded, MemoryDoesNotGrowWithTheFile)
{
    DataSet small;
    small.index("pages.wp");
    small.pages(page("pics", {"ok.bmp", "ok.bmp", "ok.bmp", "ok.bmp"}));
    const long base = peak_kib(small.data);
    ASSERT_GT(base, 0);

    DataSet large;
    large.index("pages.wp");
    // Written piece by piece: the spawned child's peak counts this
    // process's memory up to its exec.
    std::FILE *file = std::fopen((large.data + "/pages.wp").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string first = crlf(page("pics", {"ok.bmp", "ok.bmp", "ok.bmp", "ok.bmp"}));
    std::fputs(first.c_str(), file);
    {
        const std::string comment = "//" + std::string(1 << 20, 'c') + "\r\n";
        for (int i = 0; i < 24; ++i)
            std::fputs(comment.c_str(), file);
        // Short lines: each is scanned without a heap allocation, so the
        // sanitized build's quarantine of freed blocks does not grow.
        for (int i = 0; i < 1500000; ++i)
            std::fputs("ans=1\r\n", file);
    }
    for (int i = 0; i < 2000000; ++i)
        std::fputs("#\r\n", file);
    ASSERT_EQ(std::fclose(file), 0);
    const long size_kib =
        static_cast<long>(std::filesystem::file_size(large.data + "/pages.wp") / 1024);
    const long peak = peak_kib(large.data);
    ASSERT_GT(peak, 0);
    EXPECT_LT(peak - base, size_kib / 4)
        << "base " << base << " KiB, with a " << size_kib << " KiB file " << peak;
}

// 20,000 chapters naming one word page file of 107,375 pages ask for more
// pages than 32 bits count (the page count once overflowed): the sum is
// counted in 64 bits, and the 19,999 repeated chapters are reported up to
// the report's limit, the rest counted in one line.
TEST(Counts, PagesOfManyChaptersDoNotOverflow)
{
    DataSet set;
    constexpr int kChapters = 20000, kPages = 107375; // 2,147,500,000 pages: past 2^31
    std::string pages;
    const std::string one = crlf(page("pics", {"ok.bmp", "ok.bmp", "ok.bmp", "ok.bmp"}));
    for (int i = 0; i < kPages; ++i)
        pages += one;
    write_text(set.data + "/pages.wp", pages + "#\r\n");
    std::string index;
    for (int i = 0; i < kChapters; ++i)
        index += crlf({"#", "space=1", "title=One", "path=pics", "file=pages.wp"});
    write_text(set.data + "/chapters.idx", index + "#\r\n");
    const ProgramRun run = studycheck({set.data});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "20000 chapters, 2147500000 word pages, 1 picture: 19999 errors, 0 "
                            "warnings");
    // The first 1,000 problems of the file, the line that counts the rest,
    // the summary.
    EXPECT_EQ(lines.size(), 1000u + 2);
    EXPECT_NE(run.out.find("18999 more errors in this file are not listed"), std::string::npos);
}

// One picture under several spellings of its name and its folder is one
// file: examined once and counted once.
TEST(Counts, OnePictureUnderManySpellingsIsOnePicture)
{
    DataSet set;
    set.index("pages.wp");
    std::vector<std::string> lines = page("pics", {"ok.bmp", "./ok.bmp", ".//ok.bmp", "ok.bmp"});
    for (const char *folder : {"./pics", "pics/.", "pics//", "./pics/./"}) {
        lines.push_back("#");
        const std::vector<std::string> more = page(folder, {"ok.bmp", "ok.bmp", "ok.bmp", "ok.bmp"});
        lines.insert(lines.end(), more.begin(), more.end());
    }
    set.pages(lines);
    const ProgramRun run = studycheck({set.data});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "1 chapter, 5 word pages, 1 picture: 0 errors, 0 warnings\n");
}

// "did you mean" lists a folder through the confined walk only: a picture
// folder swapped back and forth for a link to a folder outside during the
// runs never lends a name from outside to a hint.
TEST(Confined, HintsNeverListAFolderOutside)
{
    DataSet set;
    const std::string outside = set.dir.file("elsewhere");
    std::filesystem::create_directories(outside);
    write_file(outside + "/secret-name.bmp", bmp_picture());
    set.index("pages.wp");
    std::vector<std::string> lines;
    for (int i = 0; i < 20; ++i) {
        const std::vector<std::string> one =
            page("pics", {"secret-name.bmx", "secret-name.bmy", "ok.bmp", "ok.bmp"});
        lines.insert(lines.end(), one.begin(), one.end());
        lines.push_back("#");
    }
    lines.pop_back();
    set.pages(lines);
    const std::string pics = set.data + "/pics", kept = set.data + "/pics.kept";
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        while (!done) {
            std::rename(pics.c_str(), kept.c_str());
            symlink(outside.c_str(), pics.c_str());
            std::this_thread::yield();
            unlink(pics.c_str());
            std::rename(kept.c_str(), pics.c_str());
            std::this_thread::yield();
        }
    });
    for (int run = 0; run < 15; ++run) {
        const ProgramRun result = studycheck({set.data});
        EXPECT_EQ(result.out.find("did you mean secret-name.bmp"), std::string::npos)
            << result.out;
    }
    done = true;
    swapper.join();
}
