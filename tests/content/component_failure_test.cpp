// The readers against queues and lists that fail: every message, and nothing
// leaked or left behind (the sanitizer build checks the leaks).
#include "tests/content/component_doubles.h"
#include "tests/content/study_files.h"

#include <string>
#include <vector>

using namespace study_test;

namespace {

// A record mark line, "#" followed by CR LF, which opens and closes the records of a page or
// chapter file.
const std::string kMark = crlf({"#"});

class ComponentFailureTest : public StudyFileTest {
protected:
    void SetUp() override
    {
        StudyFileTest::SetUp();
        // The doubles share one global script, so each test starts from the default answers.
        doubles::script = doubles::Script();
    }
};

TEST_F(ComponentFailureTest, NoListMeansNoReading)
{
    // Both readers print the same message and give null, even for an index file that does not
    // exist, so the list is made before any file is opened.
    doubles::script.create_fails = true;
    std::string name = write_file(kMark + crlf({"space=1", "title=A"}) + kMark);
    List *list = nullptr;
    EXPECT_EQ(printed_by([&] { list = wp_chapter_create(name.c_str()); }),
              "\aCannot create list\n");
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(printed_by([&] { list = wp_chapter_create2("no-such-index"); }),
              "\aCannot create list\n");
    EXPECT_EQ(list, nullptr);
}

TEST_F(ComponentFailureTest, NoQueueMeansNoReading)
{
    // wp_page_create reports the missing queue as running out of memory, with its own name in
    // front.
    doubles::script.create_fails = true;
    std::string path = full_path(write_file(kMark + page_values("Apple", 2) + kMark));
    Queue *queue = nullptr;
    EXPECT_EQ(printed_by([&] { queue = wp_page_create(path.c_str()); }),
              "wp_page_create(): \aOut of Memory\n");
    EXPECT_EQ(queue, nullptr);
}

TEST_F(ComponentFailureTest, PrintTakesEveryRecordWhateverDequeueAnswers)
{
    // For dequeue answers of 0, 1 and -1 the expected printout stays the same, so what dequeue
    // returns for a taken record does not change what is printed.
    for (int answer : {0, 1, -1}) {
        doubles::script.dequeue_answer = answer;
        std::string path = full_path(
            write_file(kMark + page_values("Apple", 2) + kMark + page_values("Pear", 4) + kMark));
        QueuePtr queue(wp_page_create(path.c_str()));
        ASSERT_NE(queue, nullptr);
        // The blank line after the two records comes from the printout itself.
        EXPECT_EQ(printed_by([&] { wp_page_print(queue.get()); }), "1:Apple:2\n2:Pear:4\n\n")
            << "dequeue answering " << answer;
        EXPECT_NE(emptyQueue(queue.get()), 0);
    }
}

// The demo, studycheck and the tests take the pages out as the readers do.
TEST_F(ComponentFailureTest, TakePagesTakesEveryRecordWhateverDequeueAnswers)
{
    for (int answer : {0, 1, -1}) {
        doubles::script.dequeue_answer = answer;
        std::string path = full_path(
            write_file(kMark + page_values("Apple", 2) + kMark + page_values("Pear", 4) + kMark));
        QueuePtr queue(wp_page_create(path.c_str()));
        ASSERT_NE(queue, nullptr);
        // take_pages likewise gives both pages, and leaves the queue empty, for each answer.
        std::vector<wp_page> pages = take_pages(queue.get());
        ASSERT_EQ(pages.size(), 2u) << "dequeue answering " << answer;
        EXPECT_STREQ(pages[1].query, "Pear");
        EXPECT_NE(emptyQueue(queue.get()), 0);
    }
}

TEST_F(ComponentFailureTest, DuplicateKeepsItsNumberAndItsStorageServesTheNext)
{
    // With add results {0, 1, 0}, the second chapter is refused as a duplicate but its number 2
    // stays used, so C becomes index 3; C's empty path and file show that B's path=p and file=f do
    // not appear in it.
    doubles::script.add_results = {0, 1, 0};
    std::string name = write_file(kMark + crlf({"space=1", "title=A"}) + kMark +
                                  crlf({"space=2", "title=B", "path=p", "file=f"}) + kMark +
                                  crlf({"space=3", "title=C"}) + kMark);
    ListPtr list;
    EXPECT_EQ(printed_by([&] { list.reset(wp_chapter_create(name.c_str())); }),
              "Duplicate index(2)\n");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(copy_chapters(list.get()),
              (std::vector<wp_chapter>{make_chapter(1, 1, "A"), make_chapter(3, 3, "C")}));
}

TEST_F(ComponentFailureTest, TsvDuplicateIsNotAdded)
{
    doubles::script.add_results = {0, 1, 0};
    // In the tab-separated form the index is read from the line, space stays 0, and the title
    // keeps its CR, as the expected "A\r" shows; the message names the second line's index, 1.
    std::string name = write_file("1\tA\r\n1\tB\r\n3\tC\r\n");
    ListPtr list;
    EXPECT_EQ(printed_by([&] { list.reset(wp_chapter_create2(name.c_str())); }),
              "Duplicate index(1)\n");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(copy_chapters(list.get()),
              (std::vector<wp_chapter>{make_chapter(1, 0, "A\r"), make_chapter(3, 0, "C\r")}));
}

// A list out of memory ends the reading; the list goes with its records.
TEST_F(ComponentFailureTest, MemoryOverflowReleasesTheList)
{
    struct {
        List *(*reader)(const char *);
        std::string contents;
        std::string printed;
    } const cases[] = {
        {wp_chapter_create,
         kMark + crlf({"space=1", "title=A"}) + kMark + crlf({"space=2", "title=B"}) + kMark +
             crlf({"space=3", "title=C"}) + kMark,
         "Duplicate index(2)\nMemory overflow adding index(3)\n"},
        {wp_chapter_create2, "1\tA\r\n7\tB\r\n9\tC\r\n4\tD\r\n",
         "Duplicate index(7)\nMemory overflow adding index(9)\n"},
    };
    for (const auto &c : cases) {
        doubles::script = doubles::Script();
        // The third record runs out of memory after one acceptance and one duplicate; reading
        // stops there, so the fourth TSV line (D, index 4) gets no message, and the list is
        // destroyed once and null is returned.
        doubles::script.add_results = {0, 1, -1};
        std::string name = write_file(c.contents);
        List *list = nullptr;
        EXPECT_EQ(printed_by([&] { list = c.reader(name.c_str()); }), c.printed);
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(doubles::script.lists_destroyed, 1);
    }
}

TEST_F(ComponentFailureTest, MissingOrUnopenableFileReleasesTheList)
{
    std::vector<std::string> names = make_unopenable();
    names.push_back("no-such-chapters");
    // Each reader is tried on every unopenable entry and on a missing file; each time the list
    // made before opening must come back null and be destroyed exactly once.
    for (auto reader : {wp_chapter_create, wp_chapter_create2}) {
        for (const std::string &name : names) {
            doubles::script = doubles::Script();
            List *list = nullptr;
            printed_by([&] { list = reader(name.c_str()); });
            EXPECT_EQ(list, nullptr) << name;
            EXPECT_EQ(doubles::script.lists_destroyed, 1) << name;
        }
    }
}

} // namespace
