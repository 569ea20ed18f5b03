// The readers when malloc fails at each of their allocations in turn: the
// out-of-memory message, the documented result, and nothing leaked (the
// sanitizer build checks the leaks). The program links failing_alloc, so the
// readers' calls to malloc and calloc go through its wrappers first.
#include "tests/content/study_files.h"
#include "tests/support/failing_alloc.h"

#include <cstddef>
#include <string>

using namespace study_test;

namespace {

const std::string kMark = crlf({"#"});

class MallocFailureTest : public StudyFileTest {
protected:
    // Runs fn with the allocation after its first n failing; true when one
    // did fail.
    static bool run_failing_after(int n, const std::function<void()> &fn)
    {
        return failing_alloc::run_failing(n + 1, fn);
    }
};

TEST_F(MallocFailureTest, WordPagesKeepWhatWasAdded)
{
    std::string path =
        full_path(write_file(kMark + page_values("A", 1) + kMark + page_values("B", 2) + kMark +
                             page_values("C", 3) + kMark));
    for (int n = 0;; ++n) {
        QueuePtr queue(createQueue());
        int result = 0;
        std::string printed;
        bool failed = false;
        printed = printed_by([&] {
            failed =
                run_failing_after(n, [&] { result = _fread_quizdeck(path.c_str(), queue.get()); });
        });
        if (!failed) {
            // One record before reading, one after each record added.
            EXPECT_EQ(n, 4) << "mallocs made by the reader";
            EXPECT_EQ(result, 0);
            EXPECT_EQ(take_pages(queue.get()).size(), 3u);
            break;
        }
        EXPECT_EQ(printed, "wp_page_create(): \aOut of Memory\n") << "malloc " << n;
        EXPECT_EQ(result, -1);
        EXPECT_EQ(take_pages(queue.get()).size(), static_cast<std::size_t>(n)) << "malloc " << n;
        ASSERT_LT(n, 100) << "the reader never got through";
    }
}

TEST_F(MallocFailureTest, ChapterReadersGiveNothing)
{
    struct {
        List *(*reader)(const char *);
        std::string contents;
        int mallocs; // made by the reader when none fails
    } const cases[] = {
        // One record before reading, one after each record added.
        {wp_chapter_create,
         kMark + crlf({"space=1", "title=A"}) + kMark + crlf({"space=2", "title=B"}) + kMark +
             crlf({"space=3"}),
         3},
        // One record per entry read; the unfinished last one needs none.
        {wp_chapter_create2, "1\tA\r\n2\tB\r\n3\tC", 2},
    };
    for (const auto &c : cases) {
        std::string name = write_file(c.contents);
        for (int n = 0;; ++n) {
            ListPtr list;
            std::string printed;
            bool failed = false;
            printed = printed_by([&] {
                failed = run_failing_after(n, [&] { list.reset(c.reader(name.c_str())); });
            });
            if (!failed) {
                EXPECT_EQ(n, c.mallocs) << "mallocs made by the reader";
                EXPECT_EQ(printed, "");
                EXPECT_EQ(countNodes(list.get()), 2);
                break;
            }
            EXPECT_EQ(printed, "\aOut of Memory in build list") << "malloc " << n;
            EXPECT_EQ(list, nullptr);
            ASSERT_LT(n, 100) << "the reader never got through";
        }
    }
}

} // namespace
