// The e-book page simulator on the samples: every page is written, the
// query is inked in its band, the four pictures are there, the right answer
// box is marked, and the serial tools ran to a clean end.
#include "tests/support/screen_checks.h"

#include "tools/console_harness/child_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace screen_checks;

namespace {

class Demo : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char folder[] = "/tmp/ebook-demo-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        out_dir_ = folder;
        status_ = run_program({DEMO_BIN, out_dir_}, "", output_);
    }
    static void TearDownTestSuite()
    {
        std::string command = "rm -rf '" + out_dir_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    static std::string out_dir_;
    static std::string output_;
    static int status_;
};

std::string Demo::out_dir_;
std::string Demo::output_;
int Demo::status_ = -1;

TEST_F(Demo, RunsToACleanEndAndReportsWhatItRead)
{
    EXPECT_EQ(status_, 0) << output_;
    for (const char *line : {"1:Which one is the apple? 사과는 어느 것일까요?:1\n",
                             "2:Find the grapes. 포도를 찾으세요.:2\n",
                             "1: Fruit 과일  (space 1, path fruit, file fruit.wp)\n",
                             "2: Shapes 도형\n", "Sprite sheet icons.png cut into 4 icons\n",
                             "the port's speed is now 115200 baud\n",
                             "send -> recv: hello\\nhow are you?\\n\n",
                             "exit status: send 0, recv 0\n"})
        EXPECT_NE(output_.find(line), std::string::npos) << "missing: " << line;
    EXPECT_EQ(output_.find("cannot"), std::string::npos) << output_;
}

TEST_F(Demo, PagesShowQueryPicturesAndAnswer)
{
    const int answers[] = {1, 2, 3, 1}; // of the sample word pages, in order
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        Png png(out_dir_ + "/page-" + std::to_string(page) + ".png");
        ASSERT_NE(png.dc, nullptr);
        EXPECT_EQ(png.dc->width, pages::kScreenWidth);
        EXPECT_EQ(png.dc->height, pages::kScreenHeight);

        EXPECT_GT(count(png.dc, pages::query_band(), 0, dark), 200) << "query text";
        for (int k = 0; k < 4; ++k)
            EXPECT_GT(count(png.dc, pages::picture_cell(k), 40, not_paper), 2000) << "picture " << k + 1;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(answer_marked(png.dc, k), k + 1 == answers[page - 1]) << "answer box " << k + 1;
    }
    Png overview(out_dir_ + "/overview.png");
    ASSERT_NE(overview.dc, nullptr);
    EXPECT_GT(overview.dc->width, 4 * pages::kScreenWidth / 2);
}

} // namespace
