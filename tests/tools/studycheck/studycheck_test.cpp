// studycheck on study data built here with one of each problem, on the
// samples, with --render, and with wrong command lines.
#include "tests/support/screen_checks.h"
#include "tests/gx/test_files.h"
#include "tools/image_writers/bmp_writer.h"
#include "tools/image_writers/jpeg_writer.h"

#include "tools/console_harness/child_process.h"
#include "tools/console_harness/pty_pair.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace console_harness;

using namespace gxtest;
using image_writers::BmpParts;
using image_writers::Bytes;
using image_writers::JpegForm;
using namespace screen_checks;

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

// Runs studycheck with args and standard error going to err_path; returns
// its status and stores its standard output.
int run_studycheck(const std::vector<std::string> &args, const std::string &err_path,
                   std::string &out)
{
    std::vector<std::string> command = {STUDYCHECK_PATH};
    command.insert(command.end(), args.begin(), args.end());
    // sh sends standard error to err_path, then runs the program (through
    // the emulator in a cross-build).
    std::vector<std::string> shell = {"/bin/sh", "-c", "f=$1; shift; exec \"$@\" 2>\"$f\"", "sh",
                                      err_path};
    for (const std::string &word : target_command(command))
        shell.push_back(word);
    return run_program(shell, "", out);
}

// Runs studycheck with args, standard error going to a file of dir.
Outcome studycheck(const TempDir &dir, const std::vector<std::string> &args)
{
    const std::string err_path = dir.file("stderr");
    Outcome run;
    run.status = run_studycheck(args, err_path, run.out);
    const Bytes err = read_file(err_path);
    run.err.assign(err.begin(), err.end());
    return run;
}

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void write_text(const std::string &path, const std::string &text)
{
    write_file(path, Bytes(text.begin(), text.end()));
}

// Lines ending in CR LF.
std::string crlf(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}

Bytes bmp_picture(int width, int height)
{
    BmpParts parts;
    parts.width = width;
    parts.height = height;
    parts.data.assign(static_cast<size_t>((width * 3 + 3) / 4 * 4) * height, 0x40);
    return image_writers::bmp_file(parts);
}

// The data set: one of each problem, each commented where it lies.
void write_problem_data(const std::string &data)
{
    std::filesystem::create_directories(data + "/pics");
    write_file(data + "/pics/ok.bmp", bmp_picture(8, 8));
    write_file(data + "/pics/wide.bmp", bmp_picture(300, 10));
    write_text(data + "/pics/bad.bmp", "BA not a bitmap");
    write_file(data + "/pics/photo.bmp",
               image_writers::jpeg_file(image_writers::pattern_image(8, 8, 3), JCS_RGB,
                                        JpegForm{JCS_YCbCr}));

    write_text(data + "/chapters.idx",
               crlf({"// chapter index",
                     "title=Stray", // 2: before the first record mark
                     "#", "space=1", "title=Pictures", "path=pics", "file=pages.wp",
                     "#", "space=2", "title=Missing \u2603", "path=x",
                     "file=missing.wp", // 12: no such file
                     "#",               // 13: a record of one line
                     "space=3",
                     "#", // 15: chapter 3, without a file
                     "space=4",
                     "title=Bad \xff", // 17: not UTF-8
                     "#"}));
    write_text(data + "/chapters.tsv",
               "// chapter table\r\n"
               "1\tPictures\r\n"
               "1\tAgain\r\n"                   // 3: duplicate index
               "no tab here\r\n"                // 4: no TAB
               "00000000000002xx\tMissing \u2603\r\n" // 5: index text too long (after a
                                                      // line without TAB, no LF before it)
               "3\t" + std::string(70, 'T') + "\r\n"  // 6: title cut, differs
               "4\tNo CR\n"                     // 7: runs on into line 8
               "5\tFive\r\n"
               "6\tUnended");                   // 9: no CR before the end
    write_text(data + "/pages.wp",
               crlf({"// word pages",
                     "query=Stray", // 2: before the first record mark
                     "#", "query=Good page", "path=pics", "pic1=ok.bmp",
                     "pic2=wide.bmp",  // 7: larger than its place
                     "pic3=photo.bmp", // 8: a JPEG named .bmp
                     "pic4=ok.bmp", "ans=1", "timeout=30",
                     "#", "query=Bad numbers", "path=pics",
                     "pic1=missing.bmp", // 15: not found
                     "pic2=bad.bmp",     // 16: refused
                     "pic3=ok.bmp", "pic4=",
                     "ans=4",     // 19: names the empty pic4
                     "timeout=0", // 20
                     "#",
                     "query=" + std::string(85, 'Q'), // 22: cut
                     "path=pics", "pic1=ok.bmp", "pic2=ok.bmp", "pic3=ok.bmp",
                     "pic4=",                               // 27: empty
                     "ans=7",                               // 28: outside 1..4
                     "timeout=" + std::string(130, ' ') + "5", // 29: longer than a line
                     "#",
                     "query=Glyph \ue000 \U0001F600", // 31: no glyph; beyond U+FFFF
                     "PATH=pics",                     // 32: another key
                     "pic1=ok.bmp", "pic2=ok.bmp", "pic3=ok.bmp"}) +
                   "pic4=ok.bmp\n" + // 36: LF alone
                   crlf({"ans=2", "timeout=10",
                         "extra=1", // 39: a ninth value line
                         "#",       // 40: a record of two lines
                         "query=Short", "path=pics"}) +
                   "#\n" + // 43: a record mark without CR
                   crlf({"#", "query=Unclosed", "path=pics", "pic1=ok.bmp", "pic2=ok.bmp",
                         "pic3=ok.bmp", "pic4=ok.bmp", "ans=1", "timeout=9"}));
}

const char *const kProblemReport[] = {
    "chapters.idx:2: warning: 1 value line before the first record mark: the reader ignores them",
    "chapters.idx:12: error: word page file missing.wp cannot be read: the reader says \"missing.wp not found!!\"",
    "chapters.idx:13: error: record has 1 of the 2 value lines a chapter needs: the reader drops it",
    "chapters.idx:15: error: chapter 3 names no word page file",
    "chapters.idx:17: error: title is not valid UTF-8 at byte 5 (0xFF): the device shows U+FFFD there",
    "chapters.tsv:3: error: duplicate chapter index 1 (first on line 2): the reader skips this chapter",
    "chapters.tsv:4: error: line has no TAB between index and title: the reader drops it",
    "chapters.tsv:5: error: index text is 17 bytes long: the reader converts its first 15",
    "chapters.tsv:6: error: title is 71 bytes long with its CR, its field holds 59: 12 bytes are lost",
    "chapters.tsv:6: warning: the title differs from that of chapter 3 in chapters.idx",
    "chapters.tsv:7: error: line does not end in CR LF: the reader runs its title on to line 8",
    "chapters.tsv:7: warning: chapter 4 is not in chapters.idx",
    "chapters.tsv:9: error: entry is cut short by the end of the file (its title has no CR): the reader drops it",
    "pages.wp:2: warning: 1 value line before the first record mark: the reader ignores them",
    "pages.wp:7: warning: picture pics/wide.bmp is 300 x 10 pixels, larger than its place on the page (260 x 260)",
    "pages.wp:8: warning: picture pics/photo.bmp holds a JPEG file under a .bmp name",
    "pages.wp:15: error: picture pics/missing.bmp not found",
    "pages.wp:16: error: picture pics/bad.bmp is refused by the BMP reader: error 7 (not a BMP file)",
    "pages.wp:19: error: answer 4 names pic4, which is empty",
    "pages.wp:20: error: time-out 0 is not above 0",
    "pages.wp:22: error: query is 85 bytes long, its field holds 79: 6 bytes are lost",
    "pages.wp:27: warning: pic4 is empty: the page shows an empty place",
    "pages.wp:28: error: answer 7 is outside 1..4",
    "pages.wp:29: error: line is 141 bytes long: the reader takes 127 and skips the rest",
    "pages.wp:29: error: time-out 0 is not above 0",
    "pages.wp:31: error: query has characters beyond U+FFFF, which the device's 16-bit codes cannot hold (it shows U+FFFD): U+1F600 \U0001F600",
    "pages.wp:31: error: query has characters the page font has no glyph for: U+E000 \ue000",
    "pages.wp:32: warning: expected the key \"path=\" here: the reader takes this line's value as path whatever its key says",
    "pages.wp:36: error: line does not end in CR LF: the reader cuts its last two bytes all the same",
    "pages.wp:36: error: picture pics/ok.bm not found",
    "pages.wp:39: warning: value line beyond the 8 keys of a word page: the reader ignores it",
    "pages.wp:40: error: record has 2 of the 8 value lines a word page needs: the reader drops it",
    "pages.wp:43: error: record mark without CR LF is too short: the reader ignores it",
    "pages.wp:44: error: record is not closed by a record mark: the reader drops it",
};

class ProblemData : public ::testing::Test {
protected:
    void SetUp() override { write_problem_data(data_); }
    TempDir dir_;
    const std::string data_ = dir_.file("data");
};

TEST_F(ProblemData, ReportsEachProblemInFileOrder)
{
    const Outcome run = studycheck(dir_, {data_});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    std::vector<std::string> expected;
    for (const char *line : kProblemReport)
        expected.push_back(data_ + "/" + line);
    expected.push_back("3 chapters, 4 word pages, 6 pictures: 25 errors, 9 warnings");
    const std::vector<std::string> got = lines_of(run.out);
    for (size_t i = 0; i < std::max(got.size(), expected.size()); ++i)
        EXPECT_EQ(i < got.size() ? got[i] : "(none)", i < expected.size() ? expected[i] : "(none)")
            << "line " << i + 1;
}

TEST(Samples, CheckClean)
{
    TempDir dir;
    const Outcome run = studycheck(dir, {SAMPLE_DATA_DIR});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "2 chapters, 4 word pages, 8 pictures: 0 errors, 0 warnings\n");
    EXPECT_EQ(run.err, "");
}

// The files an HTML text names in src and href attributes.
std::vector<std::string> links_of(const std::string &html)
{
    std::vector<std::string> links;
    const std::regex link("(?:src|href)=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it)
        links.push_back((*it)[1]);
    return links;
}

std::vector<std::string> names_in(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ProblemData, RendersPagesSheetsAndAnIndex)
{
    const std::string out = dir_.file("preview/a/b");
    const std::vector<std::string> data_before = names_in(data_);
    const Outcome run = studycheck(dir_, {data_, "--render", out});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "") << "no progress line when standard error is a file";
    EXPECT_EQ(names_in(data_), data_before);
    EXPECT_EQ(names_in(dir_.path()), (std::vector<std::string>{"data", "preview", "stderr"}));
    EXPECT_EQ(names_in(out), (std::vector<std::string>{"chapter-1-1.png", "index.html", "page-1.png",
                                                       "page-2.png", "page-3.png", "page-4.png"}));

    const int answers[] = {1, 4, 7, 2};
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        Png png(out + "/page-" + std::to_string(page) + ".png");
        ASSERT_NE(png.dc, nullptr);
        EXPECT_EQ(png.dc->width, pages::kScreenWidth);
        EXPECT_EQ(png.dc->height, pages::kScreenHeight);
        EXPECT_GT(count(png.dc, pages::query_band(), 0, dark), 50) << "query text";
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(answer_marked(png.dc, k), k + 1 == answers[page - 1]) << "answer box " << k + 1;
    }
    {
        // Page 2: pic1 is missing, drawn as a red cross; pic3 is there.
        Png png(out + "/page-2.png");
        ASSERT_NE(png.dc, nullptr);
        const auto red = [](ScreenPixel p) { return p.r > 150 && p.g < 100 && p.b < 100; };
        EXPECT_GT(count(png.dc, pages::picture_cell(0), 40, red), 100);
        EXPECT_GT(count(png.dc, pages::picture_cell(2), 40, not_paper), 0);
        EXPECT_EQ(count(png.dc, pages::picture_cell(2), 40, red), 0);
    }
    Png sheet(out + "/chapter-1-1.png");
    ASSERT_NE(sheet.dc, nullptr);
    EXPECT_GT(sheet.dc->width, 4 * pages::kScreenWidth / 4);

    const Bytes html_bytes = read_file(out + "/index.html");
    const std::string html(html_bytes.begin(), html_bytes.end());
    const std::vector<std::string> links = links_of(html);
    std::set<std::string> linked(links.begin(), links.end());
    EXPECT_EQ(linked, (std::set<std::string>{"chapter-1-1.png", "page-1.png", "page-2.png",
                                             "page-3.png", "page-4.png"}));
    for (const std::string &link : links)
        EXPECT_TRUE(std::filesystem::is_regular_file(out + "/" + link)) << link;
    // Each page with its problems beside it; the rest above the pages.
    const size_t page3 = html.find("id=\"page-3\""), page4 = html.find("id=\"page-4\"");
    const size_t answer7 = html.find("pages.wp:28: error: answer 7 is outside 1..4");
    ASSERT_NE(page3, std::string::npos);
    EXPECT_TRUE(answer7 > page3 && answer7 < page4);
    EXPECT_LT(html.find("chapters.tsv:3: error: duplicate chapter index 1"), html.find("id=\"page-1\""));
    const size_t wide = html.find("pages.wp:7: warning: picture pics/wide.bmp");
    EXPECT_TRUE(wide > html.find("id=\"page-1\"") && wide < html.find("id=\"page-2\""));
}

TEST_F(ProblemData, CountsThePagesOnATerminalOnly)
{
    PtyPair terminal;
    std::string out;
    EXPECT_EQ(run_studycheck({data_, "--render", dir_.file("out")}, terminal.slave_path(), out), 1);
    const std::string shown = terminal.receive(1000, 1000);
    EXPECT_NE(shown.find("rendering page 4 of 4"), std::string::npos) << shown;
    EXPECT_EQ(out.find("rendering"), std::string::npos);
}

TEST_F(ProblemData, LeavesWhatItDidNotWriteAsItWas)
{
    const std::string out = dir_.file("out");
    std::filesystem::create_directories(out + "/page-2.png"); // a folder in the way
    write_text(out + "/notes.txt", "mine");
    const Outcome run = studycheck(dir_, {data_, "--render", out});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("page-2.png exists and is not a regular file: left as it is"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(std::filesystem::is_directory(out + "/page-2.png"));
    const Bytes notes = read_file(out + "/notes.txt");
    EXPECT_EQ(std::string(notes.begin(), notes.end()), "mine");
    for (const std::string &name : names_in(out))
        EXPECT_NE(name[0], '.') << "a temporary file left behind: " << name;
}

// A picture name that holds a FIFO: reported, and drawn as a missing
// picture without waiting on it (a reader would wait for ever).
TEST(FifoPicture, IsReportedAndRenderedWithoutWaiting)
{
    TempDir dir;
    const std::string data = dir.file("data");
    std::filesystem::create_directories(data + "/pics");
    write_file(data + "/pics/ok.bmp", bmp_picture(8, 8));
    ASSERT_EQ(mkfifo((data + "/pics/fifo.bmp").c_str(), 0644), 0);
    write_text(data + "/chapters.idx",
               crlf({"#", "space=1", "title=Pipes", "path=pics", "file=pages.wp", "#"}));
    write_text(data + "/pages.wp",
               crlf({"#", "query=Pipe", "path=pics", "pic1=fifo.bmp", "pic2=ok.bmp",
                     "pic3=ok.bmp", "pic4=ok.bmp", "ans=2", "timeout=5", "#"}));
    const std::string out = dir.file("out");
    ChildProcess run({STUDYCHECK_PATH, data, "--render", out});
    run.end_input();
    ASSERT_EQ(run.wait(60000), 1) << "studycheck waited on the FIFO";
    EXPECT_EQ(run.output(), data + "/pages.wp:4: error: picture pics/fifo.bmp is not a file\n"
                                   "1 chapter, 1 word page, 2 pictures: 1 error, 0 warnings\n");
    Png png(out + "/page-1.png");
    ASSERT_NE(png.dc, nullptr);
    const auto red = [](ScreenPixel p) { return p.r > 150 && p.g < 100 && p.b < 100; };
    EXPECT_GT(count(png.dc, pages::picture_cell(0), 40, red), 100) << "drawn as missing";
}

// Two chapters on one word page file: its pages are shown under each, the
// problems outside them listed once.
TEST(SharedPageFile, ItsOtherProblemsAreListedOnce)
{
    TempDir dir;
    const std::string data = dir.file("data");
    std::filesystem::create_directories(data + "/pics");
    write_file(data + "/pics/ok.bmp", bmp_picture(8, 8));
    write_text(data + "/chapters.idx",
               crlf({"#", "space=1", "title=One", "path=pics", "file=pages.wp", "#", "space=2",
                     "title=Two", "path=pics", "file=pages.wp", "#"}));
    write_text(data + "/pages.wp",
               crlf({"query=Stray", "#", "query=Page", "path=pics", "pic1=ok.bmp", "pic2=ok.bmp",
                     "pic3=ok.bmp", "pic4=ok.bmp", "ans=2", "timeout=5", "#"}));
    const std::string out = dir.file("out");
    const Outcome run = studycheck(dir, {data, "--render", out});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const Bytes html_bytes = read_file(out + "/index.html");
    const std::string html(html_bytes.begin(), html_bytes.end());
    const std::string stray = "pages.wp:1: warning: 1 value line before the first record mark";
    const size_t first = html.find(stray);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(html.find(stray, first + 1), std::string::npos) << "listed twice";
    EXPECT_NE(html.find("id=\"page-2\""), std::string::npos);
}

TEST(CommandLine, WrongOnesGetTheUsage)
{
    TempDir dir;
    write_text(dir.file("file"), "");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out_start, err_start;
    } cases[] = {
        {{}, 2, "", "usage: studycheck DATA_DIR [--render OUTDIR]\n"},
        {{"--bogus"}, 2, "", "usage: studycheck"},
        {{dir.path(), dir.path()}, 2, "", "usage: studycheck"},
        {{dir.path(), "--render"}, 2, "", "usage: studycheck"},
        {{"--help"}, 0, "usage: studycheck DATA_DIR [--render OUTDIR]\n", ""},
        {{"--version"}, 0, "studycheck ", ""},
        {{dir.file("none")}, 1, "", "studycheck: " + dir.file("none") + ": No such file or directory\n"},
        {{dir.file("file")}, 1, "", "studycheck: " + dir.file("file") + " is not a folder\n"},
        {{dir.path()}, 1, "",
         "studycheck: " + dir.path() + " holds no chapter index (chapters.idx or chapters.tsv)\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        const Outcome run = studycheck(dir, c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out.compare(0, c.out_start.size(), c.out_start), 0) << run.out;
        EXPECT_EQ(run.err.compare(0, c.err_start.size(), c.err_start), 0) << run.err;
        if (c.out_start.empty()) {
            EXPECT_EQ(run.out, "");
        }
    }
}

} // namespace
