// The word page reader: records into a queue, the line rules of the record
// text format, the printout, and the failures with their messages.
#include "tests/content/study_files.h"

#include <climits>
#include <string>
#include <vector>

using namespace study_test;

namespace {

// The seven value lines after "query=".
const std::string kRestOfPage =
    crlf({"path=dir", "pic1=a", "pic2=b", "pic3=c", "pic4=d", "ans=1", "timeout=30"});
// The record mark line, "#" followed by CR LF.
const std::string kMark = crlf({"#"});

// Fixes the other fields to the values page_values writes, so only the number, query and answer
// vary.
wp_page page(int index, const char *query, int ans)
{
    return make_page(index, query, "dir", "a", "b", "c", "d", ans, 30);
}

struct PageCase {
    const char *name;
    std::string contents;
    std::vector<wp_page> expected;
};

void PrintTo(const PageCase &c, std::ostream *out)
{
    *out << c.name;
}

// Each case lists the records expected from the file in file order; the first complete, closed
// record is number 1.
std::vector<PageCase> page_cases()
{
    // The expected cuts: 100, 50 and 30 value bytes keep 79, 39 and 19.
    const std::string q100(100, 'q'), p50(50, 'p'), n30(30, 'n');
    const std::string q79(79, 'q'), p39(39, 'p'), n19(19, 'n');
    // Lines of two bytes or fewer are short and ignored, so "#" LF never opens a record while "##"
    // LF does. A record lacking a value line is dropped without using up a number. Keys are
    // skipped by length, so "xxxxxx=abc" gives "=abc". Numbers accept leading space and '+', stop
    // at junk, give 0 for "x", and clamp to INT_MAX and INT_MIN. An overlong line counts once, so
    // the 302-byte comment is skipped whole and the query keeps 79 bytes.
    return {
        {"ClosedRecordIsNumberOne", kMark + page_values("Apple", 2) + kMark, {page(1, "Apple", 2)}},
        {"UnclosedRecordIsNotAdded", kMark + page_values("Apple", 2), {}},
        {"IncompleteRecordUsesNoNumber",
         kMark + page_values("A", 1) + kMark +
             crlf({"query=B", "path=dir", "pic1=a", "pic2=b", "pic3=c", "pic4=d", "ans=2"}) +
             kMark + page_values("C", 3) + kMark,
         {page(1, "A", 1), page(2, "C", 3)}},
        {"NinthValueLineIgnored",
         kMark + page_values("A", 1) + crlf({"timeout=99"}) + kMark,
         {page(1, "A", 1)}},
        // The value starts after as many bytes as the expected key has.
        {"KeysAreNotCompared",
         kMark + crlf({"xxxxx=abc"}) + kRestOfPage + kMark + crlf({"xxxxxx=abc"}) + kRestOfPage +
             kMark + crlf({"QUERY:Apple"}) + kRestOfPage + kMark,
         {page(1, "abc", 1), page(2, "=abc", 1), page(3, "Apple", 1)}},
        {"CommentsBetweenValueLinesDoNotCount",
         kMark + crlf({"query=A", "// note", "//path=wrong"}) + kRestOfPage + kMark,
         {page(1, "A", 1)}},
        {"ShortLinesDoNotCount",
         kMark + crlf({"query=A", ""}) + "\n" + "x\n" + kRestOfPage + kMark,
         {page(1, "A", 1)}},
        {"RecordMarkRestIgnored",
         crlf({"# first"}) + page_values("A", 1) + crlf({"#second"}),
         {page(1, "A", 1)}},
        // '#' LF is a short line, so no record is ever opened.
        {"LfOnlyRecordMarksAreShort",
         "#\nquery=A\npath=dir\npic1=a\npic2=b\npic3=c\npic4=d\nans=1\ntimeout=30\n#\n",
         {}},
        // The cut takes the LF and the last byte of each value.
        {"LfOnlyValuesLoseTheirLastByte",
         "##\nquery=Apple\npath=dir\npic1=ab\npic2=b\npic3=c\npic4=d\nans=23\ntimeout=301\n##\n",
         {make_page(1, "Appl", "di", "a", "", "", "", 2, 30)}},
        {"DecimalAnswers",
         kMark +
             crlf({"query=A", "path=dir", "pic1=a", "pic2=b", "pic3=c", "pic4=d", "ans= 3",
                   "timeout=+7"}) +
             kMark +
             crlf({"query=B", "path=dir", "pic1=a", "pic2=b", "pic3=c", "pic4=d", "ans=x",
                   "timeout=-5s"}) +
             kMark +
             crlf({"query=C", "path=dir", "pic1=a", "pic2=b", "pic3=c", "pic4=d", "ans=99999999999",
                   "timeout=-99999999999"}) +
             kMark,
         {make_page(1, "A", "dir", "a", "b", "c", "d", 3, 7),
          make_page(2, "B", "dir", "a", "b", "c", "d", 0, -5),
          make_page(3, "C", "dir", "a", "b", "c", "d", INT_MAX, INT_MIN)}},
        // Outside any record: a full set of value lines before the first mark
        // makes no record, and stray lines do not shift the first record.
        {"ValueLinesBeforeFirstMarkIgnored", page_values("Stray", 9) + kMark, {}},
        {"StrayLinesDoNotShiftFirstRecord",
         crlf({"query=Stray", "path=stray"}) + kMark + page_values("A", 1) + kMark,
         {page(1, "A", 1)}},
        {"ValuesCutToTheirFields",
         kMark +
             crlf({"query=" + q100, "path=" + p50, "pic1=" + n30, "pic2=" + n30, "pic3=" + n30,
                   "pic4=" + n30, "ans=4", "timeout=5"}) +
             kMark,
         {make_page(1, q79.c_str(), p39.c_str(), n19.c_str(), n19.c_str(), n19.c_str(), n19.c_str(),
                    4, 5)}},
        {"ValueLinesShorterThanKeysAreEmpty",
         kMark + crlf({"q", "pa", "pic", "p", "pi", "pic4", "an", "timeout"}) + kMark,
         {make_page(1, "", "", "", "", "", "", 0, 0)}},
        // Lines longer than the 127-byte buffer count once, their rest never
        // becoming a line of its own.
        {"OverlongLinesKeepKeysInPlace",
         crlf({"#" + std::string(200, '#')}) + crlf({"query=" + std::string(300, 'q')}) +
             crlf({"//" + std::string(300, 'c')}) + kRestOfPage + kMark,
         {page(1, q79.c_str(), 1)}},
    };
}

class PageFileTest : public StudyFileTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageFileTest, ReadsRecordsInFileOrder)
{
    const PageCase &c = GetParam();
    std::string path = full_path(write_file(c.contents));
    QueuePtr queue(createQueue());
    // -2 is neither the 0 for success nor the -1 for failure, so an unset result shows.
    int result = -2;
    EXPECT_EQ(printed_by([&] { result = _fread_quizdeck(path.c_str(), queue.get()); }), "");
    EXPECT_EQ(result, 0);
    // take_pages also empties the queue, which QueuePtr then destroys.
    EXPECT_EQ(take_pages(queue.get()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageFileTest, ::testing::ValuesIn(page_cases()),
                         [](const ::testing::TestParamInfo<PageCase> &info) {
                             return std::string(info.param.name);
                         });

using WordPageTest = StudyFileTest;

TEST_F(WordPageTest, CreateReadsTheFileIntoANewQueue)
{
    std::string path = full_path(write_file(kMark + page_values("Apple", 2) + kMark));
    QueuePtr queue(wp_page_create(path.c_str()));
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(take_pages(queue.get()), std::vector<wp_page>{page(1, "Apple", 2)});
}

TEST_F(WordPageTest, MissingFileGivesEmptyQueueAfterMessage)
{
    std::string path = full_path("no-such-page");
    QueuePtr queue;
    EXPECT_EQ(printed_by([&] { queue.reset(wp_page_create(path.c_str())); }),
              path + " not found!!\n");
    // A missing file still gives an empty queue, not null; only a queue that cannot be made gives
    // null.
    ASSERT_NE(queue, nullptr);
    EXPECT_NE(emptyQueue(queue.get()), 0);

    int result = 0;
    // Reading the missing file again into the same queue gives -1 and prints the message once
    // more.
    EXPECT_EQ(printed_by([&] { result = _fread_quizdeck(path.c_str(), queue.get()); }),
              path + " not found!!\n");
    EXPECT_EQ(result, -1);
}

TEST_F(WordPageTest, NullQueueReadsNothing)
{
    std::string path = full_path(write_file(kMark + page_values("Apple", 2) + kMark));
    int result = 0;
    EXPECT_EQ(printed_by([&] { result = _fread_quizdeck(path.c_str(), nullptr); }), "");
    // With no queue the reader returns -1 without any message, though the file exists.
    EXPECT_EQ(result, -1);
}

TEST_F(WordPageTest, UnopenableFileFailsWithMessage)
{
    for (const std::string &name : make_unopenable()) {
        std::string path = full_path(name);
        QueuePtr queue(createQueue());
        int result = 0;
        EXPECT_EQ(printed_by([&] { result = _fread_quizdeck(path.c_str(), queue.get()); }),
                  path + " file open error!!\n");
        EXPECT_EQ(result, -1) << name;
        // A failed open adds nothing to the queue.
        EXPECT_NE(emptyQueue(queue.get()), 0) << name;
    }
}

TEST_F(WordPageTest, PrintEmptiesTheQueue)
{
    std::string path = full_path(
        write_file(kMark + page_values("Apple", 2) + kMark + page_values("Pear", 4) + kMark));
    QueuePtr queue(wp_page_create(path.c_str()));
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(printed_by([&] { wp_page_print(queue.get()); }), "1:Apple:2\n2:Pear:4\n\n");
    EXPECT_NE(emptyQueue(queue.get()), 0);

    // An empty queue prints only the closing newline.
    EXPECT_EQ(printed_by([&] { wp_page_print(queue.get()); }), "\n");
}

} // namespace
