// The authors' guide (docs/study-data.md) held to studycheck: every message
// its table of common mistakes quotes is what studycheck prints for one of
// the mistakes below, each made once in the template of --init; every
// mistake below is quoted there; and the guide's complete example is the
// template, byte for byte.
#include "tests/tools/studycheck/run_studycheck.h"
#include "tools/image_writers/bmp_writer.h"
#include "tools/image_writers/jpeg_writer.h"
#include "tools/image_writers/png_writer.h"
#include "tools/image_writers/sample_image.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace gxtest;
using namespace studycheck_run;

namespace {

// The word page file of the --init template; most mistakes edit it, and the template's
// chapters.idx names it in a file= line.
const std::string kPages = "shapes.wp";

// Keeps every byte as read, so CR LF pairs and bytes that are not UTF-8 reach the mistakes and the
// comparisons unchanged.
std::string read_text(const std::string &path)
{
    const std::vector<uint8_t> bytes = read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

void write_text(const std::string &path, const std::string &text)
{
    // remove deletes the path itself (for a symlink, the link and not its target), so the text is
    // then written as a new file at that path.
    std::filesystem::remove(path);
    write_file(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Replaces the first `from` in the file by `to`; the template must hold it.
void replace(const std::string &path, const std::string &from, const std::string &to)
{
    std::string text = read_text(path);
    const size_t at = text.find(from);
    // A mistake whose anchor text is not in the template throws here. The test then fails instead
    // of running an unchanged template that passes.
    if (at == std::string::npos)
        throw std::runtime_error(path + " holds no \"" + from + "\"");
    write_text(path, text.replace(at, from.size(), to));
}

void replace_all(const std::string &path, const std::string &from, const std::string &to)
{
    std::string text = read_text(path);
    // `at` moves past the inserted text, so the replacement is never searched again. With "\r\n"
    // to "\n", each pair becomes one LF and the search resumes one byte later. Unlike replace,
    // finding nothing is not an error: the file is written back as it was.
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    write_text(path, text);
}

void cut(const std::string &path, size_t keep)
{
    std::vector<uint8_t> bytes = read_file(path);
    // When `keep` exceeds the file's size, resize pads with zero bytes instead of cutting.
    bytes.resize(keep);
    std::filesystem::remove(path);
    write_file(path, bytes);
}

image_writers::Bytes bmp(int width, int height)
{
    image_writers::BmpParts parts;
    parts.width = width;
    parts.height = height;
    // Each row of width*3 bytes is rounded up to a multiple of 4. Width 5 gives 15 bytes, padded
    // to 16, and every byte is 0x80. For wide_bmp, 300 by 10 gives 900 bytes a row and 9000 in
    // all.
    parts.data.assign(static_cast<size_t>((width * 3 + 3) / 4 * 4) * height, 0x80);
    return image_writers::bmp_file(parts);
}

image_writers::Bytes wide_bmp()
{
    return bmp(300, 10);
}

// One mistake, made in the template in folder d.
struct Mistake {
    // The label shown by SCOPED_TRACE and recorded in the test as the mistake that printed each
    // message.
    const char *name;
    // Edits the freshly initialized template in folder d. Each maker expects the untouched
    // template text it searches for.
    std::function<void(const std::string &d)> make;
};

const std::vector<Mistake> &mistakes()
{
    // Built once on the first call. Anchors such as "ans=1\r\n" rely on the template's CR LF line
    // ends, and replace changes only the first page that matches.
    static const std::vector<Mistake> all = {
        {"LF alone", [](auto d) { replace_all(d + "/" + kPages, "\r\n", "\n"); }},
        {"CR alone", [](auto d) { replace_all(d + "/" + kPages, "\r\n", "\r"); }},
        {"one LF alone", [](auto d) { replace(d + "/" + kPages, "ans=1\r\n", "ans=1\n"); }},
        {"byte order mark",
         [](auto d) {
             write_text(d + "/" + kPages, "\xEF\xBB\xBF" + read_text(d + "/" + kPages));
         }},
        {"Latin-1",
         [](auto d) {
             replace(d + "/" + kPages, "query=Find the star.", "query=Trouvez l'\xE9toile");
         }},
        {"EUC-KR",
         [](auto d) { replace(d + "/" + kPages, "query=Find the star.", "query=\xBA\xB0"); }},
        {"no closing mark",
         [](auto d) {
             const std::string path = d + "/" + kPages;
             // Drops the final three bytes: with CR LF ends, a one-character last line and its
             // line end.
             write_text(path, read_text(path).substr(0, read_text(path).size() - 3));
         }},
        {"no opening mark",
         [](auto d) { replace(d + "/" + kPages, "#\r\nquery=Which", "query=Which"); }},
        {"line left out", [](auto d) { replace(d + "/" + kPages, "pic3=circle.bmp\r\n", ""); }},
        {"lines swapped",
         [](auto d) {
             // Swaps the order of the path and pic1 lines on the first page where path is followed
             // by pic1=circle.bmp.
             replace(d + "/" + kPages, "path=shapes\r\npic1=circle.bmp\r\n",
                     "pic1=circle.bmp\r\npath=shapes\r\n");
         }},
        {"key typo", [](auto d) { replace(d + "/" + kPages, "query=Find", "qury=Find"); }},
        {"key in capitals",
         [](auto d) {
             // The anchor picks the page whose first picture is square.bmp, so only that page's
             // path key is capitalized.
             replace(d + "/" + kPages, "path=shapes\r\npic1=square", "PATH=shapes\r\npic1=square");
         }},
        {"ninth value line",
         [](auto d) {
             // A page holds the eight keys query, path, pic1 to pic4, ans and timeout; this adds a
             // ninth line after timeout.
             replace(d + "/" + kPages, "timeout=20\r\n", "timeout=20\r\nnote=easy\r\n");
         }},
        {"no complete page", [](auto d) { write_text(d + "/" + kPages, "// to do\r\n"); }},
        {"no file line", [](auto d) { replace(d + "/chapters.idx", "file=shapes.wp\r\n", ""); }},
        {"missing word page file",
         [](auto d) { replace(d + "/chapters.idx", "file=shapes.wp", "file=shape.wp"); }},
        {"query too long",
         [](auto d) {
             // 85 narrow letters stress the count of characters. "query too wide" below uses 70 of
             // the wide W instead: fewer characters, more width.
             replace(d + "/" + kPages, "query=Find the star.", "query=" + std::string(85, 'i'));
         }},
        {"query too wide",
         [](auto d) {
             replace(d + "/" + kPages, "query=Find the star.", "query=" + std::string(70, 'W'));
         }},
        {"title too long",
         [](auto d) {
             replace(d + "/chapters.idx", "title=Shapes", "title=" + std::string(70, 'i'));
         }},
        {"title too wide",
         [](auto d) {
             // The same wide title also goes into chapters.tsv, so the two files still agree.
             // Unlike "other title", where only chapters.tsv changes.
             replace(d + "/chapters.idx", "title=Shapes", "title=" + std::string(56, 'W'));
             replace(d + "/chapters.tsv", "Shapes", std::string(56, 'W'));
         }},
        {"time-out too wide",
         [](auto d) { replace(d + "/" + kPages, "timeout=20", "timeout=1234567890"); }},
        {"line too long",
         [](auto d) {
             // The value text stays "20"; only trailing spaces lengthen the line.
             replace(d + "/" + kPages, "timeout=20", "timeout=20" + std::string(130, ' '));
         }},
        {"emoji",
         [](auto d) {
             replace(d + "/" + kPages, "query=Find the star.", "query=Find the star \U0001F600");
         }},
        {"no glyph",
         [](auto d) {
             // U+E000 is a private-use code point.
             replace(d + "/" + kPages, "query=Find the star.", "query=Find the star \uE000");
         }},
        {"picture name in capitals",
         [](auto d) { replace(d + "/" + kPages, "pic1=circle.bmp", "pic1=Circle.bmp"); }},
        {"picture name misspelt",
         [](auto d) { replace(d + "/" + kPages, "pic1=circle.bmp", "pic1=cirle.bmp"); }},
        {"PNG picture",
         [](auto d) { write_text(d + "/shapes/star.bmp", read_text(d + "/icons.png")); }},
        {"JPEG named .bmp",
         [](auto d) { write_text(d + "/shapes/star.bmp", read_text(d + "/shapes/triangle.jpg")); }},
        {"picture too large",
         [](auto d) {
             std::filesystem::remove(d + "/shapes/star.bmp");
             // A 300 by 10 picture replaces star.bmp.
             write_file(d + "/shapes/star.bmp", wide_bmp());
         }},
        {"BMP cut short", [](auto d) { cut(d + "/shapes/circle.bmp", 20000); }},
        {"JPEG cut short", [](auto d) { cut(d + "/shapes/triangle.jpg", 1500); }},
        {"empty picture", [](auto d) { replace(d + "/" + kPages, "pic3=circle.bmp", "pic3="); }},
        {"answer outside", [](auto d) { replace(d + "/" + kPages, "ans=4", "ans=5"); }},
        {"answer empty",
         [](auto d) { replace(d + "/" + kPages, "pic4=star.bmp\r\nans=4", "pic4=\r\nans=4"); }},
        {"time-out 0", [](auto d) { replace(d + "/" + kPages, "timeout=20", "timeout=0"); }},
        {"spaces for a TAB",
         [](auto d) { replace(d + "/chapters.tsv", "1\tShapes", "1   Shapes"); }},
        {"number twice",
         [](auto d) {
             // Appends a second row numbered 1. This assumes the file ends with CR LF, as the
             // template's does.
             write_text(d + "/chapters.tsv", read_text(d + "/chapters.tsv") + "1\tColours\r\n");
         }},
        {"last line without CR LF",
         [](auto d) { replace(d + "/chapters.tsv", "Shapes\r\n", "Shapes"); }},
        {"tab-separated title too long",
         [](auto d) { replace(d + "/chapters.tsv", "1\tShapes", "1\t" + std::string(60, 'i')); }},
        {"other title", [](auto d) { replace(d + "/chapters.tsv", "1\tShapes", "1\tForms"); }},
        {"extra chapter",
         [](auto d) {
             write_text(d + "/chapters.tsv", read_text(d + "/chapters.tsv") + "2\tColours\r\n");
         }},
        {"index a broken link",
         [](auto d) {
             std::filesystem::remove(d + "/chapters.idx");
             // The target is relative, resolved from the data folder; the mistake's name calls the
             // link broken.
             std::filesystem::create_symlink("old/chapters.idx", d + "/chapters.idx");
         }},
        {"path out of the folder",
         [](auto d) {
             // Only the square page's folder points above the data folder.
             replace(d + "/" + kPages, "path=shapes\r\npic1=square", "path=../..\r\npic1=square");
         }},
        {"absolute picture name",
         [](auto d) {
             // Empties path and moves the folder into each picture name; pic1 becomes an absolute
             // system path.
             replace(
                 d + "/" + kPages,
                 "path=shapes\r\npic1=square.bmp\r\npic2=triangle.jpg\r\npic3=circle.bmp\r\npic4=star.bmp",
                 "path=\r\npic1=/etc/passwd\r\npic2=shapes/triangle.jpg\r\npic3=shapes/circle.bmp\r\n"
                 "pic4=shapes/star.bmp");
         }},
        {"control characters",
         [](auto d) { replace(d + "/" + kPages, "pic1=circle.bmp", "pic1=\x1b[8mcircle.bmp"); }},
        {"UTF-16",
         [](auto d) {
             std::string wide = "\xFF\xFE";
             // Writes a zero byte after every byte of the file, following the two leading bytes.
             // The file's size doubles plus two, and 'q' becomes 'q' followed by 0.
             for (char c : read_text(d + "/" + kPages))
                 wide += std::string(1, c) + '\0';
             write_text(d + "/" + kPages, wide);
         }},
        {"empty query",
         [](auto d) { replace(d + "/" + kPages, "query=Find the star.", "query="); }},
        {"TAB in a query",
         [](auto d) { replace(d + "/" + kPages, "query=Find the star.", "query=Find\tthe star."); }},
        {"no chapters.idx", [](auto d) { std::filesystem::remove(d + "/chapters.idx"); }},
        {"empty chapters.idx", [](auto d) { write_text(d + "/chapters.idx", ""); }},
        {"chapter twice",
         [](auto d) {
             // A second record repeats the first one's space, title, path and file exactly.
             write_text(d + "/chapters.idx",
                        read_text(d + "/chapters.idx") +
                            "space=1\r\ntitle=Shapes\r\npath=shapes\r\nfile=shapes.wp\r\n#\r\n");
         }},
        {"two chapters, one file",
         [](auto d) {
             // A new space number and title, but the same path and word page file as chapter 1.
             write_text(d + "/chapters.idx",
                        read_text(d + "/chapters.idx") +
                            "space=2\r\ntitle=Colours\r\npath=shapes\r\nfile=shapes.wp\r\n#\r\n");
         }},
        {"picture over the answers",
         [](auto d) {
             std::filesystem::remove(d + "/shapes/star.bmp");
             // Eight pixels wide and 400 tall.
             write_file(d + "/shapes/star.bmp", bmp(8, 400));
         }},
        {"CMYK JPEG",
         [](auto d) {
             std::filesystem::remove(d + "/shapes/triangle.jpg");
             // A 16 by 16 pattern with four components, encoded with CMYK as both input and stored
             // colour space.
             write_file(d + "/shapes/triangle.jpg",
                        image_writers::jpeg_file(image_writers::pattern_image(16, 16, 4), JCS_CMYK,
                                                 image_writers::JpegForm{JCS_CMYK}));
         }},
        {"spaces after a picture name",
         [](auto d) { replace(d + "/" + kPages, "pic1=circle.bmp", "pic1=circle.bmp   "); }},
        {"icons of another size",
         [](auto d) {
             // A 64 by 32 sheet in which every pixel has the same samples; the mistake's name
             // points at its size.
             image_writers::PngPicture sheet;
             sheet.width = 64;
             sheet.height = 32;
             sheet.samples = [](uint32_t, uint32_t) { return image_writers::PngSamples{9, 9, 9}; };
             std::filesystem::remove(d + "/icons.png");
             image_writers::write_png(d + "/icons.png", sheet);
         }},
    };
    // Every call returns the same vector.
    return all;
}

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline splits at LF only, so a CR before an LF stays at the end of its line. A final LF
    // adds no empty line: "a\nb\n" gives {"a", "b"}.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The guide's text from the heading `from` up to the next heading of the
// same level (or the end).
std::string section(const std::string &guide, const std::string &from)
{
    // The heading must be a whole line preceded by an LF, so a heading on the guide's first line
    // is not found, and "" is returned.
    const size_t start = guide.find("\n" + from + "\n");
    if (start == std::string::npos)
        return "";
    // The section ends at the next line starting with "## ". For "x\n## A\nt\n## B\n" and "## A",
    // start is 1 and end is 8, giving "## A\nt".
    const size_t end = guide.find("\n## ", start + from.size() + 2);
    return guide.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

// The messages quoted in the "what you see" column of the mistakes tables:
// code spans that read FILE:LINE: error|warning: TEXT.
std::vector<std::string> quoted_messages(const std::string &mistakes_section)
{
    static const std::regex span("`([^`]*)`");
    static const std::regex message("[^ :]+:[0-9]+: (error|warning): .*");
    std::vector<std::string> found;
    for (const std::string &line : lines_of(mistakes_section)) {
        // Only table rows beginning "| " count; separator rows such as "|---|" do not.
        if (line.rfind("| ", 0) != 0)
            continue;
        std::vector<std::string> cells;
        // Splitting after the leading bar makes cells[0] the first column and cells[1] the "what
        // you see" column.
        std::istringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');)
            cells.push_back(cell);
        if (cells.size() < 2)
            continue;
        for (std::sregex_iterator m(cells[1].begin(), cells[1].end(), span), end; m != end; ++m)
            if (std::regex_match((*m)[1].str(), message))
                found.push_back((*m)[1].str());
    }
    return found;
}

// The report lines of one run, the data folder's prefix taken off.
std::set<std::string> report_of(const ProgramRun &run, const std::string &data)
{
    std::set<std::string> lines;
    for (std::string line : lines_of(run.out)) {
        // Dropping "data/" makes file names relative, as the guide quotes them. Lines without the
        // prefix, such as the summary, are kept whole, and the set drops repeats.
        if (line.rfind(data + "/", 0) == 0)
            line.erase(0, data.size() + 1);
        lines.insert(line);
    }
    return lines;
}

TEST(Guide, QuotesWhatStudycheckSaysForEachMistake)
{
    const std::string mistakes_section = section(read_text(GUIDE_PATH), "## Common mistakes");
    const std::vector<std::string> quoted = quoted_messages(mistakes_section);
    ASSERT_FALSE(quoted.empty()) << "no quoted messages found in the guide";
    const std::set<std::string> in_guide(quoted.begin(), quoted.end());

    // emplace keeps the first mistake that printed a line; later ones do not overwrite it.
    std::map<std::string, std::string> printed; // message -> the mistake that printed it
    for (const Mistake &mistake : mistakes()) {
        SCOPED_TRACE(mistake.name);
        // A fresh folder and a fresh --init per mistake, so no mistake sees another's edits.
        TempDir dir;
        const std::string data = dir.file("my-data");
        ASSERT_EQ(studycheck({"--init", data}).status, 0);
        mistake.make(data);
        const ProgramRun run = studycheck({data});
        EXPECT_EQ(run.err, "");
        // The status follows the report: 1 with an error, 0 with warnings
        // alone; and no mistake passes without a message.
        EXPECT_EQ(run.status, run.out.find(": error: ") != std::string::npos ? 1 : 0) << run.out;
        // The summary line alone, as the clean template prints, would mean the mistake went
        // unreported.
        EXPECT_GT(lines_of(run.out).size(), 1u) << "no message for the mistake";
        bool quoted_here = false;
        for (const std::string &line : report_of(run, data)) {
            // Includes the summary line, which never matches a quoted message.
            printed.emplace(line, mistake.name);
            quoted_here = quoted_here || in_guide.count(line) != 0;
        }
        // Each mistake must print at least one line that the guide quotes word for word.
        EXPECT_TRUE(quoted_here) << "the guide quotes nothing of:\n" << run.out;
    }
    // The other direction: every quoted message must come from some mistake in the list.
    for (const std::string &message : quoted)
        EXPECT_TRUE(printed.count(message) != 0)
            << "the guide quotes a message no mistake of this test prints:\n"
            << message;
}

// The template as --init writes it gives no message at all.
TEST(Guide, TheTemplateGivesNoMessage)
{
    TempDir dir;
    const std::string data = dir.file("my-data");
    ASSERT_EQ(studycheck({"--init", data}).status, 0);
    const ProgramRun run = studycheck({data});
    EXPECT_EQ(run.status, 0);
    // Exactly the summary line, with nothing before it.
    EXPECT_EQ(run.out, "1 chapter, 2 word pages, 4 pictures: 0 errors, 0 warnings\n");
    EXPECT_EQ(run.err, "");
}

// The indented block that follows the line "`name`" in the example.
std::string example_file(const std::string &example, const std::string &name)
{
    std::vector<std::string> lines = lines_of(example);
    std::string text;
    size_t i = 0;
    // If no line is exactly "`name`", `i` ends past the end, and the loop below gives "".
    while (i < lines.size() && lines[i] != "`" + name + "`")
        ++i;
    // Takes the lines after the name that are empty or indented by four spaces. Blank lines before
    // the block are skipped; one after its text ends it.
    for (++i; i < lines.size() && (lines[i].empty() || lines[i].rfind("    ", 0) == 0); ++i) {
        if (lines[i].empty()) {
            if (!text.empty())
                break;
            continue;
        }
        std::string line = lines[i].substr(4);
        // Each arrow stands for a TAB, so "    1→Shapes" becomes "1\tShapes" plus CR LF. The
        // guide's LF lines can then match the template byte for byte.
        for (size_t at; (at = line.find("→")) != std::string::npos;)
            line.replace(at, std::string("→").size(), "\t");
        text += line + "\r\n";
    }
    return text;
}

TEST(Guide, CompleteExampleIsTheTemplate)
{
    const std::string example = section(read_text(GUIDE_PATH), "## A complete small example");
    ASSERT_NE(example, "");
    TempDir dir;
    const std::string data = dir.file("template");
    ASSERT_EQ(studycheck({"--init", data}).status, 0);
    for (const std::string name : {"chapters.idx", "chapters.tsv", "shapes.wp"}) {
        SCOPED_TRACE(name);
        // A file the example lacks gives "" and fails here, instead of passing.
        EXPECT_EQ(example_file(example, name), read_text(data + "/" + name));
    }
}

} // namespace
