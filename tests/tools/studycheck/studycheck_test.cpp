// studycheck on study data built here with one of each problem, on the
// samples, with --render, and with wrong command lines.
#include "tests/support/screen_checks.h"
#include "tests/gx/test_files.h"
#include "tests/tools/studycheck/run_studycheck.h"
#include "tools/image_writers/bmp_writer.h"
#include "tools/image_writers/jpeg_writer.h"
#include "tools/image_writers/png_writer.h"

#include "tests/console_harness/child_process.h"
#include "tests/console_harness/pty_pair.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace console_harness;
using namespace studycheck_run;

using namespace gxtest;
using image_writers::BmpParts;
using image_writers::Bytes;
using image_writers::JpegForm;
using namespace screen_checks;

namespace {

// Splits on '\n' only and drops it. A last line without '\n' still counts, and a trailing '\n'
// adds no empty line, so "a\nb\n" gives {"a", "b"} and "" gives nothing.
std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Keeps the first `keep` bytes, which makes a file that ends early: the 100-byte BMP, the
// 20000-byte circle, or the JPEG cut to a third.
Bytes cut_file(Bytes bytes, size_t keep)
{
    bytes.resize(keep);
    return bytes;
}

Bytes bmp_picture(int width, int height)
{
    BmpParts parts;
    parts.width = width;
    parts.height = height;
    // Each row holds 3 bytes per pixel, rounded up to a multiple of 4. Width 8 gives 24 bytes a
    // row, width 5 gives (15 + 3) / 4 * 4 = 16, and width 300 gives 900. Every byte is 0x40. An 8
    // x 8 picture has 192 pixel bytes, and the cut-short case expects its header to declare 246
    // bytes in all.
    parts.data.assign(static_cast<size_t>((width * 3 + 3) / 4 * 4) * height, 0x40);
    return image_writers::bmp_file(parts);
}

// The end-to-end data set: problems in all three files, each commented
// where it lies, found in another order than they are printed.
void write_problem_data(const std::string &data)
{
    // The pictures go into pics, the folder that the path=pics lines of the records name.
    std::filesystem::create_directories(data + "/pics");
    // ok.bmp fits its place. wide.bmp is 300 pixels wide, which is over the 260 x 260 place that
    // the report line for pages.wp:7 names.
    write_file(data + "/pics/ok.bmp", bmp_picture(8, 8));
    write_file(data + "/pics/wide.bmp", bmp_picture(300, 10));
    // This file holds text, which the report expects the BMP reader to refuse with its error 7.
    write_text(data + "/pics/bad.bmp", "BA not a bitmap");
    // JPEG bytes under a .bmp name, for the warning at pages.wp:8.
    write_file(data + "/pics/photo.bmp",
               image_writers::jpeg_file(image_writers::pattern_image(8, 8, 3), JCS_RGB,
                                        JpegForm{JCS_YCbCr}));

    // The trailing comments give the file line each problem sits on. These are the line numbers
    // that kProblemReport names.
    write_text(data + "/chapters.idx",
               crlf({"// chapter index",
                     "title=Stray", // 2: before the first record mark
                     "#", "space=1", "title=Pictures", "path=pics", "file=pages.wp", "#", "space=2",
                     "title=Missing \u2603", "path=x",
                     "file=missing.wp", // 12: no such file
                     "#",               // 13: a record of one line
                     "space=3",
                     "#", // 15: chapter 3, without a file
                     "space=4",
                     "title=Bad \xff", // 17: not UTF-8
                     "#"}));
    // Written as one string rather than through crlf, so that single lines can lack a TAB, a CR or
    // their line end. The 70 T make a title of 71 bytes with its CR, and the field holds 59, so
    // the report counts 71 - 59 = 12 bytes lost.
    write_text(data + "/chapters.tsv",
               "// chapter table\r\n"
               "1\tPictures\r\n"
               "1\tAgain\r\n"                         // 3: duplicate index
               "no tab here\r\n"                      // 4: no TAB
               "00000000000002xx\tMissing \u2603\r\n" // 5: index text too long (after a
                                                      // line without TAB, no LF before it)
               "3\t" +
                   std::string(70, 'T') +
                   "\r\n"        // 6: title cut, differs
                   "4\tFour\r\n" // 7: not in chapters.idx
                   "5\tFive\r\n"
                   "6\tUnended"); // 9: no CR before the end
    write_text(data + "/pages.wp",
               crlf({"// word pages",
                     "query=Stray", // 2: before the first record mark
                     "#",
                     "query=Good page",
                     "path=pics",
                     "pic1=ok.bmp",
                     "pic2=wide.bmp",  // 7: larger than its place
                     "pic3=photo.bmp", // 8: a JPEG named .bmp
                     "pic4=ok.bmp",
                     "ans=1",
                     "timeout=30",
                     "#",
                     "query=Bad numbers",
                     "path=pics",
                     "pic1=missing.bmp", // 15: not found
                     "pic2=bad.bmp",     // 16: refused
                     "pic3=ok.bmp",
                     "pic4=",
                     "ans=4",     // 19: names the empty pic4
                     "timeout=0", // 20
                     "#",
                     "query=" + std::string(85, 'Q'), // 22: cut
                     "path=pics",
                     "pic1=ok.bmp",
                     "pic2=ok.bmp",
                     "pic3=ok.bmp",
                     "pic4=",                                  // 27: empty
                     "ans=7",                                  // 28: outside 1..4
                     "timeout=" + std::string(130, ' ') + "5", // 29: longer than a line
                     "#",
                     "query=Glyph \ue000 \U0001F600", // 31: no glyph; beyond U+FFFF
                     "PATH=pics",                     // 32: another key
                     "pic1=ok.bmp",
                     "pic2=ok.bmp",
                     "pic3=ok.bmp",
                     "pic4=ok.bmp",
                     "ans=2",
                     "timeout=10",
                     "extra=1", // 39: a ninth value line
                     "#",       // 40: a record of two lines
                     "query=Short",
                     "path=pics",
                     "// no mark here",
                     "#",
                     "query=Unclosed",
                     "path=pics",
                     "pic1=ok.bmp",
                     "pic2=ok.bmp",
                     "pic3=ok.bmp",
                     "pic4=ok.bmp",
                     "ans=1",
                     "timeout=9"}));
}

// The expected lines, sorted by file and then by line, each without the data folder prefix that
// the test adds. The 33 lines hold 26 errors and 7 warnings, the same counts as the summary line.
const char *const kProblemReport[] = {
    "chapters.idx:1: error: the device shows 3 of the 5 chapters written here: the errors below say why the others are dropped",
    "chapters.idx:2: error: 1 value line before the first record mark: the reader ignores it; put a \"#\" line above",
    "chapters.idx:12: error: word page file missing.wp cannot be read: the reader says \"missing.wp not found!!\"",
    "chapters.idx:13: error: record has 1 of the 2 value lines a chapter needs: the reader drops it",
    "chapters.idx:15: error: chapter 3 names no word page file",
    "chapters.idx:17: error: the file is not UTF-8: its text looks like Latin-1 (1 line from here): the device shows U+FFFD in place of each such character; save the file as UTF-8",
    "chapters.tsv:3: error: duplicate chapter index 1 (first on line 2): the reader skips this chapter",
    "chapters.tsv:4: error: line has no TAB between index and title: the reader drops it",
    "chapters.tsv:5: error: index text is 17 bytes long: the reader converts its first 15",
    "chapters.tsv:6: error: title is 71 bytes long with its CR, its field holds 59: 12 bytes are lost",
    "chapters.tsv:6: warning: the title differs from that of chapter 3 in chapters.idx",
    "chapters.tsv:7: warning: chapter 4 is not in chapters.idx",
    "chapters.tsv:8: warning: chapter 5 is not in chapters.idx",
    "chapters.tsv:9: error: entry is cut short by the end of the file (its title has no CR): the reader drops it",
    "pages.wp:2: error: 1 value line before the first record mark: the reader ignores it; put a \"#\" line above",
    "pages.wp:7: warning: picture pics/wide.bmp is 300 x 10 pixels, larger than its place on the page (260 x 260 in the built-in page layout); to scale it into its place, run in the data folder: gxtool fit --size 260x260 pics/wide.bmp pics/wide.bmp",
    "pages.wp:8: warning: picture pics/photo.bmp holds a JPEG file under a .bmp name",
    "pages.wp:15: error: picture pics/missing.bmp not found",
    "pages.wp:16: error: picture pics/bad.bmp is refused by the BMP reader: error 7 (not a BMP file): it holds text, not a picture",
    "pages.wp:19: error: answer 4 names pic4, which is empty",
    "pages.wp:20: error: time-out 0 is not above 0",
    "pages.wp:22: error: query is 85 bytes long, its field holds 79: 6 bytes are lost",
    "pages.wp:22: error: query is 632 pixels wide, its room on the page 544 in the built-in page layout: its last 88 pixels run over the right margin of the query's band, 60 of them off the screen, where the device cuts them; shorten it",
    "pages.wp:27: warning: pic4 is empty: the page shows an empty place",
    "pages.wp:28: error: answer 7 is outside 1..4",
    "pages.wp:29: error: line is 141 bytes long: the reader takes 127 and skips the rest",
    "pages.wp:29: error: time-out 0 is not above 0",
    "pages.wp:31: error: query has characters beyond U+FFFF, which the device's 16-bit codes cannot hold (it shows U+FFFD): U+1F600 \U0001F600",
    "pages.wp:31: error: query has characters the page font has no glyph for: U+E000 \ue000 (the first at column 13)",
    "pages.wp:32: warning: the key \"PATH=\" is written in other letters than \"path=\": the device takes its value all the same",
    "pages.wp:39: error: 1 value line beyond the 8 keys of a word page: the reader ignores it",
    "pages.wp:40: error: record has 2 of the 8 value lines a word page needs: the reader drops it",
    "pages.wp:44: error: record is not closed by a record mark: the reader drops it; end the file with a \"#\" line",
};

// Each test gets a fresh temporary folder with the problem data set written into it before the
// test body runs.
class ProblemData : public ::testing::Test {
protected:
    void SetUp() override { write_problem_data(data_); }
    TempDir dir_;
    // dir_ is declared before data_, so it is built first. data_ needs dir_ for its path.
    const std::string data_ = dir_.file("data");
};

TEST_F(ProblemData, ReportsEachProblemInFileOrder)
{
    // The data set has errors, so the expected status is 1, and a report of problems goes to
    // standard output only.
    const ProgramRun run = studycheck({data_});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "");
    // The report prints each location with the full data folder path, so the prefix is added here.
    std::vector<std::string> expected;
    for (const char *line : kProblemReport)
        expected.push_back(data_ + "/" + line);
    // The summary comes last, after every located line.
    expected.push_back("3 chapters, 4 word pages, 5 pictures: 26 errors, 7 warnings");
    const std::vector<std::string> got = lines_of(run.out);
    // Compares line by line up to the longer of the two lists and puts "(none)" where one side has
    // run out. A missing or extra line then fails with its own number, instead of as one large
    // vector difference.
    for (size_t i = 0; i < std::max(got.size(), expected.size()); ++i)
        EXPECT_EQ(i < got.size() ? got[i] : "(none)", i < expected.size() ? expected[i] : "(none)")
            << "line " << i + 1;
}

// A small clean data set: one chapter in both index forms, a word page file
// of two pages, three BMP pictures and a JPEG. Line numbers of pages.wp: 1
// '#', 2 query, 3 path, 4 pic1, 5 pic2, 6 pic3, 7 pic4, 8 ans, 9 timeout, 10
// '#', then the second page on 11 to 18 and its '#' on 19.
std::vector<std::string> clean_pages()
{
    return {"#",
            "query=Find the apple",
            "path=pics",
            "pic1=a.bmp",
            "pic2=b.bmp",
            "pic3=c.bmp",
            "pic4=d.jpg",
            "ans=1",
            "timeout=30",
            "#",
            "query=Find the pear",
            "path=pics",
            "pic1=a.bmp",
            "pic2=b.bmp",
            "pic3=c.bmp",
            "pic4=d.jpg",
            "ans=2",
            "timeout=20",
            "#"};
}
std::vector<std::string> clean_index()
{
    return {"#", "space=1", "title=Fruit", "path=pics", "file=pages.wp", "#"};
}

Bytes jpeg_picture()
{
    // The cut-short JPEG case counts rows in this picture's 256: it expects "the bottom 192 of its
    // 256 rows" to be missing.
    return image_writers::jpeg_file(image_writers::pattern_image(64, 256, 3), JCS_RGB, JpegForm{});
}

// This set gives kCleanSummary with no problems: 1 chapter, 2 word pages and the 4 pictures a, b,
// c and d.
void write_clean_data(const std::string &data)
{
    std::filesystem::create_directories(data + "/pics");
    for (const char *name : {"a.bmp", "b.bmp", "c.bmp"})
        write_file(data + "/pics/" + name, bmp_picture(8, 8));
    write_file(data + "/pics/d.jpg", jpeg_picture());
    write_text(data + "/chapters.idx", crlf(clean_index()));
    // chapters.tsv gives chapter 1 the same title as chapters.idx, so no title-differs warning
    // comes up.
    write_text(data + "/chapters.tsv", "1\tFruit\r\n");
    write_text(data + "/pages.wp", crlf(clean_pages()));
}

// clean_pages with line `number` (1-based) replaced.
std::string pages_with(int number, const std::string &line)
{
    // number is 1-based and must lie in 1..19. pages_with(2, ...) replaces the first page's query,
    // and pages_with(11, ...) replaces the second's. A replacement that holds "\r\n" becomes two
    // lines in the file.
    std::vector<std::string> lines = clean_pages();
    lines[number - 1] = line;
    return crlf(lines);
}

// Works like crlf but with a chosen line end, so "\r" or "\n" alone can make files whose line ends
// the device does not take.
std::string joined(const std::vector<std::string> &lines, const char *end)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + end;
    return text;
}

// One case of a single change to the clean data set: what the change does, the located lines it
// must produce in order, and the summary line.
struct OneProblem {
    const char *name;
    // Runs after write_clean_data on the same folder, so it overwrites, adds or removes files of
    // the clean set.
    std::function<void(const std::string &data)> change;
    std::vector<std::string> report; // without the data folder's prefix
    // Also decides the expected status: 1 when it does not say ": 0 errors".
    std::string summary;
};

// The counts of the unchanged clean set. Cases that add a missing picture name count 5 pictures
// instead, and cases that lose pages count fewer.
const std::string kCleanSummary = "1 chapter, 2 word pages, 4 pictures: ";

// Each case starts from its own clean data set. The first case, with no change, expects the
// summary alone.
const OneProblem kOneProblem[] = {
    {"clean", [](const std::string &) {}, {}, kCleanSummary + "0 errors, 0 warnings"},
    {"byte order mark",
     [](const std::string &d) {
         // The three bytes of the UTF-8 byte order mark sit in front of the first '#'. The report
         // expects one of the two word pages to be lost through it.
         write_text(d + "/pages.wp", "\xEF\xBB\xBF" + crlf(clean_pages()));
     },
     {"pages.wp:1: error: the file begins with a UTF-8 byte order mark, which the device reads as "
      "text: 1 word page is lost; save it without the mark"},
     "1 chapter, 1 word page, 4 pictures: 1 error, 0 warnings"},
    {"CR alone",
     [](const std::string &d) { write_text(d + "/pages.wp", joined(clean_pages(), "\r")); },
     {"chapters.idx:1: error: the device shows no word page in any chapter: every chapter is empty",
      "pages.wp:1: error: the file ends its lines with CR alone; the device needs CR LF: 2 word "
      "pages are lost"},
     "1 chapter, 0 word pages, 4 pictures: 2 errors, 0 warnings"},
    {"LF alone",
     [](const std::string &d) { write_text(d + "/pages.wp", joined(clean_pages(), "\n")); },
     {"chapters.idx:1: error: the device shows no word page in any chapter: every chapter is empty",
      "pages.wp:1: error: the file ends its lines with LF alone; the device needs CR LF: 2 word "
      "pages are lost"},
     "1 chapter, 0 word pages, 4 pictures: 2 errors, 0 warnings"},
    {"one record mark with LF alone",
     [](const std::string &d) {
         std::string text = crlf(clean_pages());
         // Replaces its 3 bytes "#\r\n" with "#\n", so exactly one line in the file ends in LF
         // alone.
         text.replace(text.find("#\r\nquery=Find the pear"), 3, "#\n");
         write_text(d + "/pages.wp", text);
     },
     {"pages.wp:10: error: the file mixes line ends (1 line ends in LF alone, the first here); the "
      "device needs CR LF: 1 word page is lost"},
     "1 chapter, 1 word page, 4 pictures: 1 error, 0 warnings"},
    {"chapter index with LF alone",
     [](const std::string &d) { write_text(d + "/chapters.idx", joined(clean_index(), "\n")); },
     {"chapters.idx:1: error: the file ends its lines with LF alone; the device needs CR LF: 1 "
      "chapter is lost",
      "chapters.idx:1: error: the device shows no chapter: the file holds no chapter record it "
      "takes (a \"#\" line, space=, title=, path=, file=, and a \"#\" line after them)"},
     "0 chapters, 0 word pages, 4 pictures: 2 errors, 0 warnings"},
    {"EUC-KR text",
     [](const std::string &d) {
         write_text(d + "/pages.wp", pages_with(2, "query=\xBB\xE7\xB0\xFA"));
     },
     {"pages.wp:2: error: the file is not UTF-8: its text looks like EUC-KR (1 line from here): the "
      "device shows U+FFFD in place of each such character; save the file as UTF-8"},
     kCleanSummary + "1 error, 0 warnings"},
    {"Latin-1 text",
     [](const std::string &d) { write_text(d + "/pages.wp", pages_with(11, "query=Caf\xE9")); },
     {"pages.wp:11: error: the file is not UTF-8: its text looks like Latin-1 (1 line from here): "
      "the device shows U+FFFD in place of each such character; save the file as UTF-8"},
     kCleanSummary + "1 error, 0 warnings"},
    {"key typo",
     [](const std::string &d) { write_text(d + "/pages.wp", pages_with(2, "qury=Find the bird")); },
     {"pages.wp:2: error: expected the key \"query=\" here: the device takes what follows the first "
      "6 bytes of the line as the query, \"ind the bird\"; write \"query=\" and its value here"},
     kCleanSummary + "1 error, 0 warnings"},
    {"key in capitals",
     [](const std::string &d) { write_text(d + "/pages.wp", pages_with(3, "PATH=pics")); },
     {"pages.wp:3: warning: the key \"PATH=\" is written in other letters than \"path=\": the device "
      "takes its value all the same"},
     kCleanSummary + "0 errors, 1 warning"},
    {"value line before the first record mark",
     [](const std::string &d) {
         write_text(d + "/pages.wp", "title=Stray\r\n" + crlf(clean_pages()));
     },
     {"pages.wp:1: error: 1 value line before the first record mark: the reader ignores it; put a "
      "\"#\" line above"},
     kCleanSummary + "1 error, 0 warnings"},
    {"ninth value line",
     [](const std::string &d) { write_text(d + "/pages.wp", pages_with(10, "extra=1\r\n#")); },
     {"pages.wp:10: error: 1 value line beyond the 8 keys of a word page: the reader ignores it"},
     kCleanSummary + "1 error, 0 warnings"},
    {"query wider than its band",
     [](const std::string &d) {
         // "query=" plus 77 W is 83 bytes, and the 77-byte value fits the 79-byte field, so only
         // the width is wrong. 77 × 8 = 616 pixels, 72 over the 544 of room. The 44 pixels off the
         // screen leave 28 between the band's margin and the screen's edge, as the 88 and 60 of
         // the problem data do.
         write_text(d + "/pages.wp", pages_with(2, "query=" + std::string(77, 'W')));
     },
     {"pages.wp:2: error: query is 616 pixels wide, its room on the page 544 in the built-in page layout: its last 72 pixels run "
      "over the right margin of the query's band, 44 of them off the screen, where the device cuts "
      "them; shorten it"},
     kCleanSummary + "1 error, 0 warnings"},
    {"title over the page counter",
     [](const std::string &d) {
         // index[2] is the title line, chapters.idx:3. 56 × 8 = 448 pixels, which is 8 over the
         // 440 of room.
         std::vector<std::string> index = clean_index();
         index[2] = "title=" + std::string(56, 'T');
         write_text(d + "/chapters.idx", crlf(index));
         // chapters.tsv gets the same long title, so the only report is the width error and not a
         // title-differs warning.
         write_text(d + "/chapters.tsv", "1\t" + std::string(56, 'T') + "\r\n");
     },
     {"chapters.idx:3: error: title is 448 pixels wide, its room on the page 440 in the built-in page layout: its last 8 pixels "
      "run over the page counter; shorten it"},
     kCleanSummary + "1 error, 0 warnings"},
    {"time-out over the answer label",
     [](const std::string &d) { write_text(d + "/pages.wp", pages_with(9, "timeout=1234567890")); },
     {"pages.wp:9: error: time-out is 96 pixels wide, its room on the page 92 in the built-in page layout: its last 4 pixels run "
      "over the label \"Answer\"; shorten it"},
     kCleanSummary + "1 error, 0 warnings"},
    {"chapter without a page",
     [](const std::string &d) { write_text(d + "/pages.wp", "// nothing yet\r\n"); },
     {"chapters.idx:1: error: the device shows no word page in any chapter: every chapter is empty",
      "chapters.idx:5: error: word page file pages.wp holds no complete word page: the chapter shows "
      "no page"},
     "1 chapter, 0 word pages, 0 pictures: 2 errors, 0 warnings"},
    {"chapter index a link to nothing",
     [](const std::string &d) {
         // The file is removed first, because create_symlink does not replace an existing path.
         std::filesystem::remove(d + "/chapters.idx");
         // The relative target is looked up beside the link, inside data, where there is no
         // gone.idx.
         std::filesystem::create_symlink("gone.idx", d + "/chapters.idx");
     },
     {"chapters.idx:1: error: the file is a symbolic link to gone.idx, which does not exist: the "
      "reader says \"chapters.idx not found!!\", and no chapter of it is shown"},
     "0 chapters, 0 word pages, 0 pictures: 1 error, 0 warnings"},
    {"picture name in other case",
     [](const std::string &d) { write_text(d + "/pages.wp", pages_with(4, "pic1=A.bmp")); },
     {"pages.wp:4: error: picture pics/A.bmp not found: did you mean a.bmp?"},
     "1 chapter, 2 word pages, 5 pictures: 1 error, 0 warnings"},
    {"picture name one letter off",
     [](const std::string &d) { write_text(d + "/pages.wp", pages_with(5, "pic2=bb.bmp")); },
     {"pages.wp:5: error: picture pics/bb.bmp not found: did you mean b.bmp?"},
     "1 chapter, 2 word pages, 5 pictures: 1 error, 0 warnings"},
    {"word page file name in other case",
     [](const std::string &d) {
         // index[4] is the file= line, chapters.idx:5. The actual file is pages.wp in lower case.
         std::vector<std::string> index = clean_index();
         index[4] = "file=Pages.wp";
         write_text(d + "/chapters.idx", crlf(index));
     },
     {"chapters.idx:1: error: the device shows no word page in any chapter: every chapter is empty",
      "chapters.idx:5: error: word page file Pages.wp cannot be read: the reader says \"Pages.wp not "
      "found!!\": did you mean pages.wp?"},
     "1 chapter, 0 word pages, 0 pictures: 2 errors, 0 warnings"},
    {"BMP cut short",
     [](const std::string &d) { write_file(d + "/pics/a.bmp", cut_file(bmp_picture(8, 8), 100)); },
     {"pages.wp:4: error: picture pics/a.bmp: the file ends after 100 of the 246 bytes its header "
      "declares: the top 7 of its 8 rows are missing, and the device shows them black",
      "pages.wp:13: error: picture pics/a.bmp is shown here with the fault told at line 4"},
     kCleanSummary + "2 errors, 0 warnings"},
    {"JPEG cut short",
     [](const std::string &d) {
         const Bytes whole = jpeg_picture();
         // Keeps a third of the bytes. The expected report says the bottom 192 of the 256 rows are
         // missing.
         write_file(d + "/pics/d.jpg", cut_file(whole, whole.size() / 3));
     },
     {"pages.wp:7: error: picture pics/d.jpg: the file ends before its picture data does (libjpeg: "
      "\"Premature end of JPEG file\"): the bottom 192 of its 256 rows are missing, and the device "
      "shows them grey",
      "pages.wp:16: error: picture pics/d.jpg is shown here with the fault told at line 7"},
     kCleanSummary + "2 errors, 0 warnings"},
    {"JPEG with stray bytes",
     [](const std::string &d) {
         // Searching starts at byte 2, past the two bytes of the JPEG start marker, and looks for
         // the first FF DA marker.
         Bytes jpeg = jpeg_picture();
         for (size_t i = 2; i + 1 < jpeg.size(); ++i)
             if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
                 // Three bytes go in right before the marker. libjpeg then warns of "3 extraneous
                 // bytes before marker 0xda". The break makes sure only the first marker is
                 // touched.
                 jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(i), {1, 2, 3});
                 break;
             }
         // If no FF DA marker were found, the picture would be written back unchanged.
         write_file(d + "/pics/d.jpg", jpeg);
     },
     {"pages.wp:7: error: picture pics/d.jpg: libjpeg warns \"Corrupt JPEG data: 3 extraneous bytes "
      "before marker 0xda\": the device shows what libjpeg makes of the damaged data",
      "pages.wp:16: error: picture pics/d.jpg is shown here with the fault told at line 7"},
     kCleanSummary + "2 errors, 0 warnings"},
    {"tab-separated line without its CR",
     [](const std::string &d) {
         write_text(d + "/chapters.tsv", "1\tFruit\r\n2\tTwo\n3\tThree\r\n");
     },
     {"chapters.tsv:2: error: the file mixes line ends (1 line ends in LF alone, the first here); "
      "the device needs CR LF: 1 chapter is lost"},
     kCleanSummary + "1 error, 0 warnings"},
    {"value one byte longer than its field",
     [](const std::string &d) {
         // Each U+AC00 is 3 bytes, so 26 of them make 78 bytes. Adding "ab" makes 80, one over the
         // 79-byte field. At 28 characters the query is narrow enough that no width error comes
         // up.
         std::string query = "query=";
         for (int i = 0; i < 26; ++i)
             query += "\xEA\xB0\x80"; // U+AC00, 3 bytes: narrow enough for the band
         write_text(d + "/pages.wp", pages_with(2, query + "ab"));
     },
     {"pages.wp:2: error: query is 80 bytes long, its field holds 79: 1 byte is lost"},
     "1 chapter, 2 word pages, 4 pictures: 1 error, 0 warnings"},
    {"picture too large, named by both pages: told where it is first named, referred to on the "
     "other page",
     [](const std::string &d) { write_file(d + "/pics/b.bmp", bmp_picture(300, 8)); },
     {"pages.wp:5: warning: picture pics/b.bmp is 300 x 8 pixels, larger than its place on the "
      "page (260 x 260 in the built-in page layout); to scale it into its place, run in the data "
      "folder: gxtool fit --size 260x260 pics/b.bmp pics/b.bmp",
      "pages.wp:14: warning: picture pics/b.bmp is shown here too, larger than its place: see line "
      "5"},
     kCleanSummary + "0 errors, 2 warnings"},
    // The data set as a whole against what the device shows of it.
    {"no chapters.idx",
     [](const std::string &d) { std::filesystem::remove(d + "/chapters.idx"); },
     {"chapters.tsv:1: error: the data folder holds no chapters.idx: the device finds its chapters "
      "and their word pages through chapters.idx alone, and shows no chapter; write chapters.idx "
      "beside chapters.tsv"},
     "0 chapters, 0 word pages, 0 pictures: 1 error, 0 warnings"},
    {"empty chapters.idx",
     [](const std::string &d) { write_text(d + "/chapters.idx", ""); },
     {"chapters.idx:1: error: the device shows no chapter: the file holds no chapter record it "
      "takes (a \"#\" line, space=, title=, path=, file=, and a \"#\" line after them)",
      "chapters.tsv:1: warning: chapter 1 is not in chapters.idx"},
     "0 chapters, 0 word pages, 0 pictures: 1 error, 1 warning"},
    {"the same chapter twice",
     [](const std::string &d) {
         write_text(d + "/chapters.idx",
                    crlf({"#", "space=1", "title=Fruit", "path=pics", "file=pages.wp", "#",
                          "space=1", "title=Fruit", "path=pics", "file=pages.wp", "#"}));
         // chapters.tsv lists chapters 1 and 2 with the same title, so only the repeat is
         // reported. Each chapter shows the file's 2 pages, which gives 4 word pages.
         write_text(d + "/chapters.tsv", "1\tFruit\r\n2\tFruit\r\n");
     },
     {"chapters.idx:10: error: chapter 2 repeats chapter 1 (line 5), with the same title and word "
      "page file: the device lists the chapter twice; delete one of them"},
     "2 chapters, 4 word pages, 4 pictures: 1 error, 0 warnings"},
    {"two chapters, one word page file",
     [](const std::string &d) {
         write_text(d + "/chapters.idx",
                    crlf({"#", "space=1", "title=Fruit", "path=pics", "file=pages.wp", "#",
                          "space=2", "title=Vegetables", "path=pics", "file=pages.wp", "#"}));
         // The TSV titles match chapters.idx, so no title-differs warning comes up.
         write_text(d + "/chapters.tsv", "1\tFruit\r\n2\tVegetables\r\n");
     },
     {"chapters.idx:10: error: chapter 2 names the word page file of chapter 1 (line 5): the "
      "device shows the same pages under both titles; give each chapter its own file"},
     "2 chapters, 4 word pages, 4 pictures: 1 error, 0 warnings"},
    {"empty query",
     [](const std::string &d) { write_text(d + "/pages.wp", pages_with(2, "query=")); },
     {"pages.wp:2: warning: query is empty: the device shows none; write one"},
     kCleanSummary + "0 errors, 1 warning"},
    // Characters the device draws as boxes, at their line and column.
    {"TAB in a query",
     [](const std::string &d) {
         // "query=Find" is 10 bytes, so the TAB is at column 11.
         write_text(d + "/pages.wp", pages_with(2, "query=Find\tthe apple"));
     },
     {"pages.wp:2: error: query has characters the device draws as boxes: TAB (the first at column "
      "11); delete them (type a plain space where one is meant)"},
     kCleanSummary + "1 error, 0 warnings"},
    {"ESC in a query",
     [](const std::string &d) {
         // The ESC byte is at column 11, just as the TAB is in the case above.
         write_text(d + "/pages.wp", pages_with(2, "query=Find\x1b the apple"));
     },
     {"pages.wp:2: error: query has characters the device draws as boxes: ESC (the first at column "
      "11); delete them (type a plain space where one is meant)"},
     kCleanSummary + "1 error, 0 warnings"},
    {"zero-width space in a title",
     [](const std::string &d) {
         // "title=Fr" is 8 bytes, so the zero-width space starts at column 9.
         std::vector<std::string> index = clean_index();
         index[2] = "title=Fr\u200Buit";
         write_text(d + "/chapters.idx", crlf(index));
         // In chapters.tsv, "1\tFr" is 4 bytes, so the same character starts at column 5.
         write_text(d + "/chapters.tsv", "1\tFr\u200Buit\r\n");
     },
     {"chapters.idx:3: error: title has characters the device draws as boxes: U+200B (zero-width "
      "space) (the first at column 9); delete them (type a plain space where one is meant)",
      "chapters.tsv:1: error: title has characters the device draws as boxes: U+200B (zero-width "
      "space) (the first at column 5); delete them (type a plain space where one is meant)"},
     kCleanSummary + "2 errors, 0 warnings"},
    {"NUL byte in a query",
     [](const std::string &d) {
         // The length 21 keeps the NUL and the text after it. Built from the literal alone, the
         // string would stop at "query=Find".
         write_text(d + "/pages.wp", pages_with(2, std::string("query=Find\0 the apple", 21)));
     },
     {"pages.wp:2: error: line holds a NUL byte at column 11: the device's query ends there; "
      "delete it (the file may not be text)"},
     kCleanSummary + "1 error, 0 warnings"},
    // A fault of a whole file is told once, and the rest is still checked.
    {"byte order mark and a missing picture",
     [](const std::string &d) {
         write_text(d + "/pages.wp", "\xEF\xBB\xBF" + pages_with(13, "pic1=gone.bmp"));
     },
     {"pages.wp:1: error: the file begins with a UTF-8 byte order mark, which the device reads as "
      "text: 1 word page is lost; save it without the mark",
      "pages.wp:13: error: picture pics/gone.bmp not found"},
     "1 chapter, 1 word page, 4 pictures: 2 errors, 0 warnings"},
    {"UTF-16 text",
     [](const std::string &d) {
         // Every character of clean_pages is ASCII, so following each byte with a zero byte, after
         // the FF FE mark, gives little-endian UTF-16 of the same text.
         const std::string text = crlf(clean_pages());
         std::string wide = "\xFF\xFE";
         for (char c : text)
             wide += std::string(1, c) + '\0';
         write_text(d + "/pages.wp", wide);
     },
     {"chapters.idx:1: error: the device shows no word page in any chapter: every chapter is empty",
      "pages.wp:1: error: the file is UTF-16 text (it begins with the UTF-16 byte order mark FF "
      "FE); the device reads UTF-8 only: the device does not read its lines as written; save it "
      "as UTF-8 (without byte order mark) with CR LF line ends"},
     "1 chapter, 0 word pages, 0 pictures: 2 errors, 0 warnings"},
    {"LF alone and a missing picture",
     [](const std::string &d) {
         std::vector<std::string> lines = clean_pages();
         lines[12] = "pic1=gone.bmp";
         write_text(d + "/pages.wp", joined(lines, "\n"));
     },
     {"chapters.idx:1: error: the device shows no word page in any chapter: every chapter is empty",
      "pages.wp:1: error: the file ends its lines with LF alone; the device needs CR LF: 2 word "
      "pages are lost",
      "pages.wp:13: error: picture pics/gone.bmp not found"},
     "1 chapter, 0 word pages, 5 pictures: 3 errors, 0 warnings"},
    {"tab-separated list with LF alone and a line without a TAB",
     [](const std::string &d) { write_text(d + "/chapters.tsv", "1\tFruit\n2 Two\n"); },
     {"chapters.tsv:1: error: the file ends its lines with LF alone; the device needs CR LF: 1 "
      "chapter is lost",
      "chapters.tsv:2: error: line has no TAB between index and title: the reader drops it"},
     kCleanSummary + "2 errors, 0 warnings"},
    {"byte order mark in chapters.idx: the chapters after the first are still shown",
     [](const std::string &d) {
         // The byte order mark stands before the first '#'. The report expects 1 of the 2 chapters
         // to be lost and the second, on more.wp, to be shown.
         write_text(d + "/chapters.idx",
                    "\xEF\xBB\xBF" +
                        crlf({"#", "space=1", "title=Fruit", "path=pics", "file=pages.wp", "#",
                              "space=2", "title=More", "path=pics", "file=more.wp", "#"}));
         // more.wp is a copy of the clean pages, which gives the 2 word pages of the summary.
         write_text(d + "/more.wp", crlf(clean_pages()));
         // chapters.tsv names chapter 1 "More", which matches the one chapter that is shown.
         write_text(d + "/chapters.tsv", "1\tMore\r\n");
     },
     {"chapters.idx:1: error: the file begins with a UTF-8 byte order mark, which the device reads "
      "as text: 1 chapter is lost; save it without the mark",
      "chapters.idx:1: error: the device shows 1 of the 2 chapters written here: the errors below "
      "say why the others are dropped"},
     "1 chapter, 2 word pages, 4 pictures: 2 errors, 0 warnings"},
    // Every page that shows a faulty picture says so; a picture over the
    // page's texts is an error.
    {"picture over the title and the query",
     [](const std::string &d) { write_file(d + "/pics/a.bmp", bmp_picture(8, 400)); },
     {"pages.wp:4: error: picture pics/a.bmp is 8 x 400 pixels, larger than its place on the page "
      "(260 x 260 in the built-in page layout): as pic1 it covers the title and the query; make it "
      "260 x 260 or smaller; to scale it into its place, run in the data folder: gxtool fit --size "
      "260x260 pics/a.bmp pics/a.bmp",
      "pages.wp:13: error: picture pics/a.bmp is shown here with the fault told at line 4"},
     kCleanSummary + "2 errors, 0 warnings"},
    {"CMYK JPEG",
     [](const std::string &d) {
         // A 16 x 16 picture with four components, written as a CMYK JPEG. The expected report
         // says the device's reader refuses it.
         write_file(d + "/pics/d.jpg",
                    image_writers::jpeg_file(image_writers::pattern_image(16, 16, 4), JCS_CMYK,
                                             JpegForm{JCS_CMYK}));
     },
     {"pages.wp:7: error: picture pics/d.jpg is a CMYK JPEG (colours for print), which the "
      "device's JPEG reader refuses: error 14 (JPEG decoding failed); save it as an RGB JPEG; or, "
      "to have one made, run in the data folder: gxtool fit --size 260x260 pics/d.jpg pics/d.jpg",
      "pages.wp:16: error: picture pics/d.jpg is shown here with the fault told at line 7"},
     kCleanSummary + "2 errors, 0 warnings"},
    {"blanks at the end of a picture name",
     [](const std::string &d) { write_text(d + "/pages.wp", pages_with(4, "pic1=a.bmp   ")); },
     {"pages.wp:4: error: picture \"pics/a.bmp   \" not found (the name ends in 3 spaces, which "
      "the device keeps as part of it): did you mean a.bmp?"},
     "1 chapter, 2 word pages, 5 pictures: 1 error, 0 warnings"},
#if STUDYCHECK_UNICODE_FORMS
    {"a name in another Unicode form",
     [](const std::string &d) {
         // The folder holds the name with é as one code point.
         write_file(d + "/pics/caf\u00e9.bmp", bmp_picture(8, 8));          // composed
         // The page names it as e plus a combining accent, so the bytes differ and the picture is
         // not found.
         write_text(d + "/pages.wp", pages_with(4, "pic1=cafe\u0301.bmp")); // decomposed
     },
     {"pages.wp:4: error: picture pics/cafe\u0301.bmp not found: the folder holds caf\u00e9.bmp, "
      "the same name with its accents in another Unicode form (composed or decomposed), which "
      "the device takes for another name; type the name again, or rename the file"},
     "1 chapter, 2 word pages, 5 pictures: 1 error, 0 warnings"},
#endif
    {"a TAB in a word page file name",
     [](const std::string &d) {
         // The TAB stays inside the file name, so the name is not pages.wp. The report still
         // suggests pages.wp.
         std::vector<std::string> index = clean_index();
         index[4] = "file=pages\t.wp";
         write_text(d + "/chapters.idx", crlf(index));
     },
     {"chapters.idx:1: error: the device shows no word page in any chapter: every chapter is empty",
      "chapters.idx:5: error: word page file \"pages\t.wp\" cannot be read: the reader says "
      "\"pages\t.wp not found!!\" (the name holds a TAB, which the device keeps as part of it): "
      "did you mean pages.wp?"},
     "1 chapter, 0 word pages, 0 pictures: 2 errors, 0 warnings"},
    {"one picture under two spellings",
     [](const std::string &d) { write_text(d + "/pages.wp", pages_with(12, "path=./pics/")); },
     {},
     kCleanSummary + "0 errors, 0 warnings"},
    // What the page needs besides the data.
    {"icon sheet of another size",
     [](const std::string &d) {
         // Only the size matters here. The sheet is 64 x 32 instead of 128 x 32, and every sample
         // is the same 9, 9, 9.
         image_writers::PngPicture sheet;
         sheet.width = 64;
         sheet.height = 32;
         sheet.samples = [](uint32_t, uint32_t) { return image_writers::PngSamples{9, 9, 9}; };
         image_writers::write_png(d + "/icons.png", sheet);
     },
     {"icons.png:1: error: the icon sheet is 64 x 32 pixels: the page cuts four 32 x 32 icons from "
      "its top row, left to right (star, heart, clock, check mark), so the device shows other "
      "icons or none; make it 128 x 32 pixels"},
     kCleanSummary + "1 error, 0 warnings"},
    {"icon sheet that is no PNG",
     [](const std::string &d) { write_file(d + "/icons.png", bmp_picture(128, 32)); },
     {"icons.png:1: error: the icon sheet is refused by the PNG reader: error 8 (unsupported "
      "compression or image format): "
      "the device shows the pages without icons; save it as a PNG picture of 128 x 32 pixels"},
     kCleanSummary + "1 error, 0 warnings"},
    {"tab-separated index text without a number",
     [](const std::string &d) { write_text(d + "/chapters.tsv", "1\tFruit\r\nx\tNone\r\n"); },
     {"chapters.tsv:2: error: index text holds no number: the reader takes 0",
      "chapters.tsv:2: warning: chapter 0 is not in chapters.idx"},
     kCleanSummary + "1 error, 1 warning"},
};

TEST(OneProblem, EachGivesItsReportAndStatus)
{
    // Each case gets its own temporary folder, so no change leaks into the next case.
    for (const OneProblem &c : kOneProblem) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string data = dir.file("data");
        write_clean_data(data);
        // change runs only after the whole clean set is written.
        c.change(data);
        const ProgramRun run = studycheck({data});
        std::vector<std::string> expected;
        for (const std::string &line : c.report)
            expected.push_back(data + "/" + line);
        expected.push_back(c.summary);
        EXPECT_EQ(lines_of(run.out), expected);
        // Warnings alone leave status 0, as "key in capitals" and "empty query" expect. Any error
        // gives 1.
        EXPECT_EQ(run.status, c.summary.find(": 0 errors") == std::string::npos ? 1 : 0);
        EXPECT_EQ(run.err, "") << "nothing bare on standard error";
    }
}

TEST(Samples, CheckClean)
{
    TempDir dir;
    // The samples come with the program and must check clean. The output is the summary line
    // alone.
    const ProgramRun run = studycheck({SAMPLE_DATA_DIR});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "2 chapters, 4 word pages, 8 pictures: 0 errors, 0 warnings\n");
    EXPECT_EQ(run.err, "");
}

// The files an HTML text names in src and href attributes.
std::vector<std::string> links_of(const std::string &html)
{
    std::vector<std::string> links;
    // Matches only double-quoted src and href values. A single-quoted or unquoted attribute is not
    // collected.
    const std::regex link("(?:src|href)=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), link);
         it != std::sregex_iterator(); ++it)
        links.push_back((*it)[1]);
    return links;
}

TEST_F(ProblemData, RendersPagesAndAnIndex)
{
    // preview/a/b does not exist yet. The run has to make all three levels, and the names_in check
    // on dir_ then shows it made nothing beside them.
    const std::string out = dir_.file("preview/a/b");
    // Taken before the run so the test can show that rendering writes nothing into the data
    // folder.
    const std::vector<std::string> data_before = names_in(data_);
    const ProgramRun run = studycheck({data_, "--render", out});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "") << "no progress line when standard error is a file";
    EXPECT_EQ(names_in(data_), data_before);
    EXPECT_EQ(names_in(dir_.path()), (std::vector<std::string>{"data", "preview"}));
    // Four pages: the "Short" record and the unclosed last record of pages.wp are dropped, which
    // leaves pages 1 to 4.
    EXPECT_EQ(names_in(out),
              (std::vector<std::string>{"chapter-1-1.html", "index.html", "page-1.png",
                                        "page-2.png", "page-3.png", "page-4.png",
                                        "studycheck-files.txt", "studycheck-pages.txt"}));

    // The ans= values of the four complete pages in order. 7 is outside 1..4, so page 3 has no box
    // marked.
    const int answers[] = {1, 4, 7, 2};
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        Png png(out + "/page-" + std::to_string(page) + ".png");
        ASSERT_NE(png.dc, nullptr);
        EXPECT_EQ(png.dc->width, pages::kScreenWidth);
        EXPECT_EQ(png.dc->height, pages::kScreenHeight);
        EXPECT_GT(count(png.dc, pages::query_band(), 0, dark), 50) << "query text";
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(answer_marked(png.dc, k), k + 1 == answers[page - 1])
                << "answer box " << k + 1;
    }
    {
        // Page 2: pic1 is missing, drawn as a red cross; pic3 is there.
        Png png(out + "/page-2.png");
        ASSERT_NE(png.dc, nullptr);
        // Counts strongly red pixels. A picture cell counts as drawn missing when more than 100 of
        // them lie in its area.
        const auto red = [](ScreenPixel p) { return p.r > 150 && p.g < 100 && p.b < 100; };
        EXPECT_GT(count(png.dc, pages::picture_cell(0), 40, red), 100);
        // pic3 is ok.bmp, so its cell must show something other than paper and no red cross.
        EXPECT_GT(count(png.dc, pages::picture_cell(2), 40, not_paper), 0);
        EXPECT_EQ(count(png.dc, pages::picture_cell(2), 40, red), 0);
    }
    const Bytes index_bytes = read_file(out + "/index.html");
    const std::string index(index_bytes.begin(), index_bytes.end());
    const Bytes html_bytes = read_file(out + "/chapter-1-1.html");
    const std::string html(html_bytes.begin(), html_bytes.end());
    std::set<std::string> linked;
    for (const std::string &page : {index, html})
        for (std::string link : links_of(page)) {
            // Strips the fragment after '#'. A bare fragment such as "#page-3" becomes empty and
            // is skipped, and the set removes duplicates.
            link = link.substr(0, link.find('#'));
            if (!link.empty())
                linked.insert(link);
        }
    // Exactly these files are linked. The two .txt files are written but no page links to them.
    EXPECT_EQ(linked, (std::set<std::string>{"chapter-1-1.html", "index.html", "page-1.png",
                                             "page-2.png", "page-3.png", "page-4.png"}));
    // Every link must name a file that exists.
    for (const std::string &link : linked)
        EXPECT_TRUE(std::filesystem::is_regular_file(out + "/" + link)) << link;
    // Each page with its problems beside it; the rest in the index.
    const size_t page3 = html.find("id=\"page-3\""), page4 = html.find("id=\"page-4\"");
    const size_t answer7 = html.find("pages.wp:28: error: answer 7 is outside 1..4");
    ASSERT_NE(page3, std::string::npos);
    EXPECT_TRUE(answer7 > page3 && answer7 < page4);
    const size_t duplicate = index.find("error: duplicate chapter index 1");
    ASSERT_NE(duplicate, std::string::npos);
    EXPECT_NE(index.find("chapters.tsv line 3", duplicate), std::string::npos);
    // The wide-picture warning belongs to page 1, so it must come before page 2's anchor.
    const size_t wide = html.find("pages.wp:7: warning: picture pics/wide.bmp");
    EXPECT_TRUE(wide > html.find("id=\"page-1\"") && wide < html.find("id=\"page-2\""));
}

TEST_F(ProblemData, CountsThePagesOnATerminalOnly)
{
    // Standard error goes to the slave side of a pseudo-terminal, so studycheck sees a terminal
    // there.
    PtyPair terminal;
    ChildSetup setup;
    setup.argv = studycheck_command({data_, "--render", dir_.file("out")});
    setup.err = {Stream::kFile, terminal.slave_path()};
    const ProgramRun run = run_captured(setup);
    EXPECT_EQ(run.status, 1);
    // The progress line is read from the terminal. It must count up to the last of the 4 pages.
    const std::string shown = terminal.receive(1000, 1000);
    EXPECT_NE(shown.find("rendering page 4 of 4"), std::string::npos) << shown;
    // Progress never goes to standard output, where the report is.
    EXPECT_EQ(run.out.find("rendering"), std::string::npos);
}

TEST_F(ProblemData, LeavesWhatItDidNotWriteAsItWas)
{
    const std::string out = dir_.file("out");
    // A folder already sits at the name of a page picture, so studycheck cannot write that
    // picture.
    std::filesystem::create_directories(out + "/page-2.png"); // a folder in the way
    // A file that studycheck does not write must come through with its text unchanged.
    write_text(out + "/notes.txt", "mine");
    const ProgramRun run = studycheck({data_, "--render", out});
    EXPECT_EQ(run.status, 1);
    // The folder in the way is told on standard error and left alone. The status stays 1 because
    // of the data's errors.
    EXPECT_NE(run.err.find("page-2.png exists and is not a regular file: left as it is"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(std::filesystem::is_directory(out + "/page-2.png"));
    const Bytes notes = read_file(out + "/notes.txt");
    EXPECT_EQ(std::string(notes.begin(), notes.end()), "mine");
    // Any leftover name starting with '.' counts as a temporary file that was not cleaned up.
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
    // 0644 is the FIFO's mode. Opening it to read would block until some writer opens it.
    ASSERT_EQ(mkfifo((data + "/pics/fifo.bmp").c_str(), 0644), 0);
    write_text(data + "/chapters.idx",
               crlf({"#", "space=1", "title=Pipes", "path=pics", "file=pages.wp", "#"}));
    write_text(data + "/pages.wp",
               crlf({"#", "query=Pipe", "path=pics", "pic1=fifo.bmp", "pic2=ok.bmp", "pic3=ok.bmp",
                     "pic4=ok.bmp", "ans=2", "timeout=5", "#"}));
    const std::string out = dir.file("out");
    // A limit of 60000 milliseconds, half of what studycheck() allows, so a run that waits on the
    // FIFO fails the test.
    const ProgramRun run = run_captured(studycheck_command({data, "--render", out}), "", 60000);
    ASSERT_EQ(run.status, 1) << "studycheck waited on the FIFO";
    // The report counts 2 pictures, fifo.bmp and ok.bmp, and tells the FIFO as "not a file" at
    // pages.wp:4.
    EXPECT_EQ(run.out, data + "/pages.wp:4: error: picture pics/fifo.bmp is not a file\n"
                              "1 chapter, 1 word page, 2 pictures: 1 error, 0 warnings\n");
    Png png(out + "/page-1.png");
    ASSERT_NE(png.dc, nullptr);
    const auto red = [](ScreenPixel p) { return p.r > 150 && p.g < 100 && p.b < 100; };
    // A cell counts as drawn missing when more than 100 strongly red pixels lie in pic1's area.
    EXPECT_GT(count(png.dc, pages::picture_cell(0), 40, red), 100) << "drawn as missing";
}

// Two chapters on one word page file: its pages are drawn once, under the
// first, which the second leads to; the problems outside them listed once.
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
    const ProgramRun run = studycheck({data, "--render", out});
    EXPECT_EQ(run.status, 1) << run.out << run.err; // the stray line is an error
    const Bytes html_bytes = read_file(out + "/index.html");
    const std::string html(html_bytes.begin(), html_bytes.end());
    const std::string stray = "error: 1 value line before the first record mark";
    // The stray-line error must appear exactly once in index.html, even though two chapters name
    // the file.
    const size_t first = html.find(stray);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(html.find(stray, first + 1), std::string::npos) << "listed twice";
    // The one listing gives the place where the problem lies.
    EXPECT_NE(html.find("1 place: pages.wp line 1", first), std::string::npos);
    // The second chapter leads to the pages drawn under chapter 1.
    EXPECT_NE(html.find("the pages of <a href=\"chapter-1-1.html\">chapter 1</a>"),
              std::string::npos);
    // No page file is drawn for chapter 2.
    EXPECT_FALSE(std::filesystem::exists(out + "/chapter-2-1.html"));
}

TEST(CommandLine, WrongOnesGetTheUsage)
{
    TempDir dir;
    // An empty regular file, for the case where DATA_DIR is not a folder.
    write_text(dir.file("file"), "");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out_start, err_start;
    } cases[] = {
        {{},
         2,
         "",
         "studycheck: no DATA_DIR given\nusage: studycheck DATA_DIR [--render OUTDIR]\n"},
        {{"--bogus"}, 2, "", "studycheck: unknown option \"--bogus\"\nusage: studycheck"},
        {{dir.path(), dir.path()},
         2,
         "",
         "studycheck: one DATA_DIR only: \"" + dir.path() + "\" and \""},
        {{dir.path(), "--render"}, 2, "", "studycheck: --render needs OUTDIR\nusage: studycheck"},
        {{"--help"}, 0, "usage: studycheck DATA_DIR [--render OUTDIR]\n", ""},
        {{"--version"}, 0, "studycheck ", ""},
        {{dir.file("none")},
         1,
         "",
         "studycheck: " + dir.file("none") + ": No such file or directory\n"},
        {{dir.file("file")}, 1, "", "studycheck: " + dir.file("file") + " is not a folder\n"},
        {{dir.path()},
         1,
         "",
         "studycheck: " + dir.path() + " holds no chapter index (chapters.idx or chapters.tsv)\n"},
    };
    // Usage errors give status 2, --help and --version give 0, and a DATA_DIR that cannot be
    // checked gives 1.
    for (const Case &c : cases) {
        // Traces a case by its first argument, or "(none)" for the empty command line.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        const ProgramRun run = studycheck(c.args);
        EXPECT_EQ(run.status, c.status);
        // Only the start of each stream is compared, so the version text and the rest of the usage
        // can change freely.
        EXPECT_EQ(run.out.compare(0, c.out_start.size(), c.out_start), 0) << run.out;
        EXPECT_EQ(run.err.compare(0, c.err_start.size(), c.err_start), 0) << run.err;
        // When no standard output is expected, there must be none at all, not just a different
        // start.
        if (c.out_start.empty()) {
            EXPECT_EQ(run.out, "");
        }
    }
}

} // namespace

namespace {

// The lines of the run's report that hold part.
std::vector<std::string> lines_with(const std::string &out, const std::string &part)
{
    // Keeps the report lines in order. Each line that holds part counts once, however often part
    // occurs in it.
    std::vector<std::string> found;
    for (const std::string &line : lines_of(out))
        if (line.find(part) != std::string::npos)
            found.push_back(line);
    return found;
}

} // namespace

// A damaged picture on 43 pages: told in full on the first, referred to on
// each of the 42 others, in the report and beside each page of the
// preview, none of which says "No problems.".
TEST(FaultyPicture, EveryPageThatShowsItSaysSo)
{
    TempDir dir;
    const std::string data = dir.file("data"), out = dir.file("out");
    // Every page of the template shows all four pictures, so circle.bmp appears on each of the 43
    // pages.
    template_with_pages(data, 43);
    // The template's circle.bmp is removed before the damaged one is written in its place.
    std::filesystem::remove(data + "/shapes/circle.bmp");
    // Rows of 120 pixels take 360 bytes, so the pixel data alone is 43200 bytes. Cutting the file
    // to 20000 bytes loses part of them.
    write_file(data + "/shapes/circle.bmp", cut_file(bmp_picture(120, 120), 20000));
    const ProgramRun run = studycheck({data, "--render", out});
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> named = lines_with(run.out, "shapes/circle.bmp");
    // 43 lines: one for each page that shows the picture.
    ASSERT_EQ(named.size(), 43u) << run.out;
    EXPECT_NE(named[0].find("the file ends after 20000"), std::string::npos) << named[0];
    std::smatch first;
    // Takes the line number of the first, full report, which every later page must refer to.
    ASSERT_TRUE(std::regex_search(named[0], first, std::regex(":([0-9]+): error")));
    for (size_t i = 1; i < named.size(); ++i)
        EXPECT_NE(named[i].find("is shown here with the fault told at line " + first[1].str()),
                  std::string::npos)
            << named[i];
    int parts = 0;
    for (const std::string &name : names_in(out)) {
        // Skips names that do not start with "chapter-" or do not contain ".html". Only the pages'
        // preview files are checked.
        if (name.rfind("chapter-", 0) != 0 || name.find(".html") == std::string::npos)
            continue;
        ++parts;
        EXPECT_EQ(text_of(out + "/" + name).find("No problems."), std::string::npos) << name;
    }
    // At least one preview file must exist, so the loop above checked something.
    EXPECT_GT(parts, 0);
}
