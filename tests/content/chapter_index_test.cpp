// The key=value chapter index reader: numbering, the two-line completeness
// rule, the data directory and the failures with their messages.
#include "tests/content/study_files.h"

#include <string>
#include <vector>

using namespace study_test;

namespace {

const std::string kMark = crlf({"#"});

// One parameterised case: its name becomes the test's name, the file's contents are written as
// given, and the chapters are expected in the list's order.
struct ChapterCase {
    const char *name;
    std::string contents;
    std::vector<wp_chapter> expected;
};

// Lets gtest show a failing case by its name rather than by the bytes of its contents.
void PrintTo(const ChapterCase &c, std::ostream *out)
{
    *out << c.name;
}

std::vector<ChapterCase> chapter_cases()
{
    // The first three are over-long values and the second three are what the reader keeps of them:
    // a title is cut to 59 bytes, a path to 39 and a file name to 19.
    const std::string t100(100, 't'), p50(50, 'p'), f30(30, 'f');
    const std::string t59(59, 't'), p39(39, 'p'), f19(19, 'f');
    // Only records between two marks with at least a space and a title line count, and numbers are
    // given to the kept records alone. So in SpaceAloneUsesNoNumber the record with just "space=1"
    // is dropped and "B" is still chapter 1. A 306-byte title line is cut but does not shift the
    // path line that follows it.
    return {
        {"FullRecord",
         kMark + crlf({"space=7", "title=Intro", "path=ch1", "file=a.txt"}) + kMark,
         {make_chapter(1, 7, "Intro", "ch1", "a.txt")}},
        {"SpaceAndTitleAreEnough",
         kMark + crlf({"space=7", "title=Intro"}) + kMark,
         {make_chapter(1, 7, "Intro")}},
        {"SpaceAloneUsesNoNumber",
         kMark + crlf({"space=1"}) + kMark + crlf({"space=2", "title=B"}) + kMark,
         {make_chapter(1, 2, "B")}},
        {"NumberedInFileOrderWhateverTheSpace",
         kMark + crlf({"space=30", "title=A"}) + kMark + crlf({"space=10", "title=B"}) + kMark +
             crlf({"space=20", "title=C"}) + kMark,
         {make_chapter(1, 30, "A"), make_chapter(2, 10, "B"), make_chapter(3, 20, "C")}},
        {"LastRecordNeedsClosingMark",
         kMark + crlf({"space=1", "title=A"}) + kMark + crlf({"space=2", "title=B"}),
         {make_chapter(1, 1, "A")}},
        {"FifthValueLineIgnored",
         kMark + crlf({"space=1", "title=A", "path=p", "file=f", "file=other"}) + kMark,
         {make_chapter(1, 1, "A", "p", "f")}},
        // A record dropped for want of lines leaves nothing in the next one.
        {"DroppedRecordLeavesNoTrace",
         kMark + crlf({"space=1"}) + kMark + crlf({"space=2", "title=B"}) + kMark,
         {make_chapter(1, 2, "B")}},
        {"ValueLinesBeforeFirstMarkIgnored",
         crlf({"space=9", "title=Stray"}) + kMark + crlf({"space=1", "title=A"}) + kMark,
         {make_chapter(1, 1, "A")}},
        {"CommentsAndShortLinesDoNotCount",
         crlf({"// chapters", "#", "space=1", "// note", "", "title=A"}) + kMark,
         {make_chapter(1, 1, "A")}},
        {"ValuesCutToTheirFields",
         kMark + crlf({"space=1", "title=" + t100, "path=" + p50, "file=" + f30}) + kMark,
         {make_chapter(1, 1, t59.c_str(), p39.c_str(), f19.c_str())}},
        {"ValueLinesShorterThanKeysAreEmpty",
         kMark + crlf({"sp", "titl", "pa", "fil"}) + kMark,
         {make_chapter(1, 0, "")}},
        {"OverlongLineKeepsKeysInPlace",
         kMark + crlf({"space=1", "title=" + std::string(300, 't'), "path=p"}) + kMark,
         {make_chapter(1, 1, t59.c_str(), "p")}},
    };
}

class ChapterFileTest : public StudyFileTest, public ::testing::WithParamInterface<ChapterCase> {};

TEST_P(ChapterFileTest, ReadsRecordsNumberedInFileOrder)
{
    const ChapterCase &c = GetParam();
    std::string name = write_file(c.contents);
    ListPtr list;
    // Reading a well-formed file must print nothing, and the list must exist before its chapters
    // are copied out for comparison.
    EXPECT_EQ(printed_by([&] { list.reset(wp_chapter_create(name.c_str())); }), "");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(copy_chapters(list.get()), c.expected);
}

// Each case's name is the suffix of its test's name, so the names must be unique and usable as
// identifiers.
INSTANTIATE_TEST_SUITE_P(Chapters, ChapterFileTest, ::testing::ValuesIn(chapter_cases()),
                         [](const ::testing::TestParamInfo<ChapterCase> &info) {
                             return std::string(info.param.name);
                         });

using ChapterIndexTest = StudyFileTest;

TEST_F(ChapterIndexTest, MissingFileNamesTheFullPath)
{
    List *list = nullptr;
    // The message is the data directory followed directly by the name as given, so the reader
    // looks the name up inside that directory.
    EXPECT_EQ(printed_by([&] { list = wp_chapter_create("no-such-chapters"); }),
              std::string(QUIZDECK_DATA_DIR) + "no-such-chapters not found!!\n");
    EXPECT_EQ(list, nullptr);
}

TEST_F(ChapterIndexTest, NameTooLongForThePathIsNotFound)
{
    // The full path is built in 128 bytes: a name may fill what the data
    // directory leaves, and no more.
    const std::string dir = QUIZDECK_DATA_DIR;
    const std::string records = crlf({"#", "space=1", "title=A", "#"});
    if (dir.size() >= 127)
        GTEST_SKIP() << "the data directory's path leaves no room for a name";
    // If the data directory is 40 bytes, the longest name is 87 bytes (127 with the directory,
    // which leaves room for the terminator) and the refused one is 88 (128, which leaves none).
    std::string longest = write_file(records, 127 - dir.size());
    std::string too_long = write_file(records, 128 - dir.size());
    // The test only shows something when the directory and the refused name together come to
    // exactly 128 bytes, so a name of any other length skips it.
    if (dir.size() + too_long.size() != 128)
        GTEST_SKIP() << "the data directory's path leaves no room for these names";

    ListPtr list(wp_chapter_create(longest.c_str()));
    // The file holds one complete record, so a name that just fits gives one chapter.
    EXPECT_EQ(countNodes(list.get()), 1);

    List *refused = nullptr;
    EXPECT_EQ(printed_by([&] { refused = wp_chapter_create(too_long.c_str()); }),
              dir + too_long + " not found!!\n");
    EXPECT_EQ(refused, nullptr);
}

TEST_F(ChapterIndexTest, UnopenableFileFailsWithMessage)
{
    for (const std::string &name : make_unopenable()) {
        List *list = nullptr;
        // Unlike the not-found message, this one begins with a bell and has no newline, and it
        // does not name the file.
        EXPECT_EQ(printed_by([&] { list = wp_chapter_create(name.c_str()); }),
                  "\aError opening input file");
        EXPECT_EQ(list, nullptr) << name;
    }
}

} // namespace
