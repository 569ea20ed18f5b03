// The line counter and the chapter comparison.
#include "tests/content/study_files.h"

#include <climits>
#include <string>

using namespace study_test;

namespace {

struct CountCase {
    const char *name;
    std::string contents;
    int lines;
};

// Printing only the name keeps gtest failure messages short instead of dumping file bytes.
void PrintTo(const CountCase &c, std::ostream *out)
{
    *out << c.name;
}

// Lines starting with "//" are not counted, but a lone "/" is. Reading in 79-byte pieces means 100
// x's plus LF form pieces of 79 and 22 bytes, counting 2. A 101-byte comment's first piece starts
// with "//" and is skipped while its 22-byte rest counts, giving 1. In the last case, 79 x's count
// and the piece "//rest" LF does not, giving 1.
const CountCase kCountCases[] = {
    {"CommentNotCounted", "first\r\n// note\r\nsecond\r\n", 2},
    {"EmptyFile", "", 0},
    {"EmptyLineCounts", "\r\n", 1},
    {"RecordMarksCount", "#\r\nspace=1\r\n#\r\n", 3},
    {"LastLineWithoutLineEnd", "a\r\nb", 2},
    {"SingleSlashCounts", "/", 1},
    // Read 79 bytes at a time: 100 bytes and an LF are two pieces.
    {"LongLineCountsPerPiece", std::string(100, 'x') + "\n", 2},
    {"LongCommentCountsItsLaterPieces", "//" + std::string(98, 'c') + "\n", 1},
    {"PieceBeginningWithSlashesNotCounted", std::string(79, 'x') + "//rest\n", 1},
};

class LineCountTest : public StudyFileTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(LineCountTest, CountsLinesThatAreNotComments)
{
    std::string path = full_path(write_file(GetParam().contents));
    // -2 is neither a count nor the -1 error result, so an untouched variable shows up.
    int count = -2;
    // A successful count prints nothing.
    EXPECT_EQ(printed_by([&] { count = _fread_chapter(path.c_str()); }), "");
    EXPECT_EQ(count, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Files, LineCountTest, ::testing::ValuesIn(kCountCases),
                         [](const ::testing::TestParamInfo<CountCase> &info) {
                             // The case name becomes the test name suffix, so it must stay a valid
                             // identifier.
                             return std::string(info.param.name);
                         });

using LineCountFailureTest = StudyFileTest;

TEST_F(LineCountFailureTest, MissingFile)
{
    std::string path = full_path("no-such-count");
    int count = 0;
    EXPECT_EQ(printed_by([&] { count = _fread_chapter(path.c_str()); }), path + " not found!!\n");
    // A missing file gives -1 after the "not found" message, which tells it apart from an
    // unopenable one.
    EXPECT_EQ(count, -1);
}

TEST_F(LineCountFailureTest, UnopenableFile)
{
    for (const std::string &name : make_unopenable()) {
        std::string path = full_path(name);
        int count = 0;
        EXPECT_EQ(printed_by([&] { count = _fread_chapter(path.c_str()); }),
                  path + " file open error!!\n");
        EXPECT_EQ(count, -1) << name;
    }
}

TEST(ChapterCompare, SignFollowsTheIndexes)
{
    struct {
        int a, b;
        int sign;
    } const cases[] = {
        {2, 5, -1},       {5, 2, 1},        {4, 4, 0},
        {INT_MIN, 1, -1}, {INT_MAX, -1, 1}, {INT_MIN, INT_MAX, -1},
    };
    for (const auto &c : cases) {
        wp_chapter a = make_chapter(c.a, 0, "");
        wp_chapter b = make_chapter(c.b, 0, "");
        int result = wp_chapter_cmp_index(&a, &b);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " against " << c.b;
    }
    wp_chapter a = make_chapter(2, 0, ""), b = make_chapter(5, 0, "");
    // Besides the sign, the exact result is the difference of the indexes: 2 - 5 = -3.
    EXPECT_EQ(wp_chapter_cmp_index(&a, &b), -3) << "the difference of the indexes";
}

} // namespace
