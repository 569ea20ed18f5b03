// The e-book page simulator on the samples: every page is written, the
// query is inked in its band, the four pictures are there, the right answer
// box is marked, and the serial tools ran to a clean end.
#include "tests/support/screen_checks.h"

#include "tests/support/temp_dir.h"
#include "tests/console_harness/child_process.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace console_harness;
using namespace screen_checks;

namespace {

class Demo : public ::testing::Test {
protected:
    // The demo runs once for the whole suite with the temporary folder's path as its only
    // argument, so every test below reads the same captured output and the same written pages.
    static void SetUpTestSuite()
    {
        out_dir_ = std::make_unique<test_support::TempDir>("ebook-demo");
        run_ = run_captured({DEMO_BIN, out_dir_->path()});
    }
    // The folder's owner is released only after the last test has read its files.
    static void TearDownTestSuite() { out_dir_.reset(); }

    static std::string file(const std::string &name) { return out_dir_->file(name); }

    static std::unique_ptr<test_support::TempDir> out_dir_;
    static ProgramRun run_;
};

std::unique_ptr<test_support::TempDir> Demo::out_dir_;
ProgramRun Demo::run_;

TEST_F(Demo, RunsToACleanEndAndReportsWhatItRead)
{
    const std::string &output = run_.out;
    EXPECT_EQ(run_.status, 0) << output << run_.err;
    // Each expected line includes its newline, so it must appear whole; the send/recv line holds a
    // literal backslash-n, written "\\n" here.
    for (const char *line :
         {"1:Which one is the apple? 사과는 어느 것일까요?:1\n",
          "2:Find the grapes. 포도를 찾으세요.:2\n",
          "1: Fruit 과일  (space 1, path fruit, file fruit.wp)\n", "2: Shapes 도형\n",
          "Sprite sheet icons.png cut into 4 icons\n", "the port's speed is now 115200 baud\n",
          "send -> recv: hello\\nhow are you?\\n\n", "exit status: send 0, recv 0\n"})
        EXPECT_NE(output.find(line), std::string::npos) << "missing: " << line;
    // Any "cannot" in standard output fails the test even when the exit status is 0.
    EXPECT_EQ(output.find("cannot"), std::string::npos) << output;
    EXPECT_EQ(run_.err, "");
}

TEST_F(Demo, PagesShowQueryPicturesAndAnswer)
{
    // answers[page - 1] is the 1-based box that must be marked; page 3 expects box 3 (k = 2)
    // marked and the other three unmarked.
    const int answers[] = {1, 2, 3, 1}; // of the sample word pages, in order
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        Png png(file("page-" + std::to_string(page) + ".png"));
        ASSERT_NE(png.dc, nullptr);
        EXPECT_EQ(png.dc->width, pages::kScreenWidth);
        EXPECT_EQ(png.dc->height, pages::kScreenHeight);

        // More than 200 dark pixels in the query band show that text was inked there.
        EXPECT_GT(count(png.dc, pages::query_band(), 0, dark), 200) << "query text";
        for (int k = 0; k < 4; ++k)
            EXPECT_GT(count(png.dc, pages::picture_cell(k), 40, not_paper), 2000)
                << "picture " << k + 1;
        // answer_marked must be true for exactly one box per page, the one whose number equals the
        // page's answer.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(answer_marked(png.dc, k), k + 1 == answers[page - 1])
                << "answer box " << k + 1;
    }
    Png overview(file("overview.png"));
    ASSERT_NE(overview.dc, nullptr);
    // 4 * kScreenWidth / 2 is two screen widths, so the overview must be wider than two pages side
    // by side.
    EXPECT_GT(overview.dc->width, 4 * pages::kScreenWidth / 2);
}

} // namespace
