// The tab-separated chapter index reader: entries, titles with their CR, the
// LF carried into the next index, and input beyond the format's limits.
#include "tests/content/study_files.h"

#include <climits>
#include <string>
#include <vector>

using namespace study_test;

namespace {

struct TsvCase {
    const char *name;
    std::string contents;
    // The printed text defaults to empty, so a case expects the reader to print nothing unless it
    // says otherwise.
    std::vector<wp_chapter> expected; // in the list's order, by index
    std::string printed = "";
};

void PrintTo(const TsvCase &c, std::ostream *out)
{
    *out << c.name;
}

std::vector<TsvCase> tsv_cases()
{
    // A 100-byte title keeps its first 59 bytes, so the cut also drops the CR and that entry has
    // no trailing "\r".
    const std::string t59(59, 't');
    // The index is read as a decimal number: " -4" gives -4, "+6 pages" gives 6, and "x9" gives 0,
    // which sorts between them. In the long-index case the first 15 bytes "123456789012345" are
    // more than an int holds and give INT_MAX. "0000000000000009" keeps only zeros in its first 15
    // bytes and gives 0. A second entry with index 2 prints its index and leaves the first entry
    // in the list.
    return {
        {"TitlesKeepTheirCr",
         "3\tIntro\r\n1\tStart\r\n",
         {make_chapter(1, 0, "Start\r"), make_chapter(3, 0, "Intro\r")}},
        {"EmptyFileGivesEmptyList", "", {}},
        {"DuplicateIndexReportedAndSkipped",
         "2\tFirst\r\n2\tSecond\r\n5\tFive\r\n",
         {make_chapter(2, 0, "First\r"), make_chapter(5, 0, "Five\r")},
         "Duplicate index(2)\n"},
        {"LastEntryWithoutCrDropped", "1\tA\r\n2\tB", {make_chapter(1, 0, "A\r")}},
        {"LastEntryWithLfOnlyDropped", "1\tA\r\n2\tB\n", {make_chapter(1, 0, "A\r")}},
        {"UnfinishedIndexDropped", "1\tA\r\n2", {make_chapter(1, 0, "A\r")}},
        {"TabFirstLineGivesZero", "\tNone\r\n", {make_chapter(0, 0, "None\r")}},
        {"TabFirstLaterLineGivesZero",
         "4\tD\r\n\tNone\r\n",
         {make_chapter(0, 0, "None\r"), make_chapter(4, 0, "D\r")}},
        {"LeadingCommentsSkipped",
         "// chapters\r\n//\r\n7\tSeven\r\n",
         {make_chapter(7, 0, "Seven\r")}},
        {"IndexReadAsDecimal",
         " -4\tMinus\r\n+6 pages\tSix\r\nx9\tNone\r\n",
         {make_chapter(-4, 0, "Minus\r"), make_chapter(0, 0, "None\r"),
          make_chapter(6, 0, "Six\r")}},
        {"SingleSlashBeginsAnIndex", "/\tSlash\r\n", {make_chapter(0, 0, "Slash\r")}},
        // Beyond the format's limits.
        {"LongIndexTextConvertsItsFirst15Bytes",
         "123456789012345678\tLong\r\n0000000000000009\tNine\r\n2\tTwo\r\n",
         {make_chapter(0, 0, "Nine\r"), make_chapter(2, 0, "Two\r"),
          make_chapter(INT_MAX, 0, "Long\r")}},
        {"LongTitleCutTo59Bytes",
         "1\t" + std::string(100, 't') + "\r\n2\tTwo\r\n",
         {make_chapter(1, 0, t59.c_str()), make_chapter(2, 0, "Two\r")}},
        {"LineWithoutTabDropped",
         "1\tA\r\nno tab here\r\n2\tB\r\n\r\n3\tC\r\n",
         {make_chapter(1, 0, "A\r"), make_chapter(2, 0, "B\r"), make_chapter(3, 0, "C\r")}},
        {"CommentAfterFirstEntrySkipped",
         "1\tA\r\n// note\r\n2\tB\r\n",
         {make_chapter(1, 0, "A\r"), make_chapter(2, 0, "B\r")}},
        {"LongCommentSkippedWhole",
         "//" + std::string(200, 'c') + "\t9\r\n1\tA\r\n",
         {make_chapter(1, 0, "A\r")}},
    };
}

class TsvFileTest : public StudyFileTest, public ::testing::WithParamInterface<TsvCase> {};

TEST_P(TsvFileTest, ReadsEntriesKeyedByIndex)
{
    const TsvCase &c = GetParam();
    std::string name = write_file(c.contents);
    ListPtr list;
    // What the reader prints is compared too, so a duplicate index must give exactly its one
    // message line.
    EXPECT_EQ(printed_by([&] { list.reset(wp_chapter_create2(name.c_str())); }), c.printed);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(copy_chapters(list.get()), c.expected);
}

// The cases' names become the tests' names, so they must be unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(Entries, TsvFileTest, ::testing::ValuesIn(tsv_cases()),
                         [](const ::testing::TestParamInfo<TsvCase> &info) {
                             return std::string(info.param.name);
                         });

using ChapterTsvTest = StudyFileTest;

TEST_F(ChapterTsvTest, MissingFileNamesTheNameAlone)
{
    List *list = nullptr;
    // Unlike the key=value reader, this reader names the file exactly as given, with no data
    // directory before it.
    EXPECT_EQ(printed_by([&] { list = wp_chapter_create2("no-such-index"); }),
              "no-such-index not found!!\n");
    EXPECT_EQ(list, nullptr);
}

TEST_F(ChapterTsvTest, UnopenableFileFailsWithMessage)
{
    for (const std::string &name : make_unopenable()) {
        List *list = nullptr;
        // This is the same message the key=value reader gives: a bell first, no newline, and no
        // file name.
        EXPECT_EQ(printed_by([&] { list = wp_chapter_create2(name.c_str()); }),
                  "\aError opening input file");
        EXPECT_EQ(list, nullptr) << name;
    }
}

} // namespace
