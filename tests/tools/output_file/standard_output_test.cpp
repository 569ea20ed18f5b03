// A report that cannot be written all (a full disk, standard output closed)
// is a failure with a message on standard error, checked at exit by the
// output library for both tools: studycheck ends with 2, gxtool with 1.
#include "tests/gx/test_files.h"
#include "tests/support/tool_process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StandardOutput, UnwritableReportIsAFailure)
{
    gxtest::TempDir data;
    data.put("chapters.tsv", {}); // no chapter, yet a report and a summary
    const struct {
        const char *name;
        std::vector<std::string> argv;
        StreamSetup out;
        int status;
        std::string err;
    } cases[] = {
        {"studycheck, full", {STUDYCHECK_PATH, data.path()}, {StreamSetup::File, "/dev/full"}, 2,
         "studycheck: cannot write standard output: No space left on device\n"},
        {"studycheck, closed", {STUDYCHECK_PATH, data.path()}, {StreamSetup::Closed, ""}, 2,
         "studycheck: cannot write standard output: it is closed\n"},
        {"studycheck --help, full", {STUDYCHECK_PATH, "--help"}, {StreamSetup::File, "/dev/full"},
         2, "studycheck: cannot write standard output: No space left on device\n"},
        {"gxtool --help, full", {GXTOOL_PATH, "--help"}, {StreamSetup::File, "/dev/full"}, 1,
         "error: cannot write standard output: No space left on device\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun run;
        run.argv = c.argv;
        run.out = c.out;
        const ToolResult r = run_tool(run);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
    }
    ToolRun fine;
    fine.argv = {STUDYCHECK_PATH, data.path()};
    EXPECT_EQ(run_tool(fine).status, 0);
}

} // namespace
