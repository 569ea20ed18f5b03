// A report that cannot be written all (a full disk, standard output closed)
// is a failure with a message on standard error, checked at exit by the
// output library for both tools: studycheck ends with 2, gxtool with 1.
#include "tests/gx/test_files.h"
#include "tests/console_harness/child_process.h"

#include <gtest/gtest.h>

#include <string>

using namespace console_harness;

namespace {

// A tool with args, its standard input /dev/null, its standard output as
// given and its standard error captured.
ChildSetup tool(const std::vector<std::string> &argv, const Stream &out = Stream::kCapturedFile)
{
    ChildSetup run;
    run.argv = argv;
    run.in = {Stream::kFile, "/dev/null"};
    run.out = out;
    run.err = Stream::kCapturedFile;
    return run;
}

TEST(StandardOutput, UnwritableReportIsAFailure)
{
    gxtest::TempDir data;
    data.put("chapters.tsv", {}); // no chapter, yet a report and a summary
    const struct {
        const char *name;
        std::vector<std::string> argv;
        Stream out;
        int status;
        std::string err;
    } cases[] = {
        {"studycheck, full",
         {STUDYCHECK_PATH, data.path()},
         {Stream::kFile, "/dev/full"},
         2,
         "studycheck: cannot write standard output: No space left on device\n"},
        {"studycheck, closed",
         {STUDYCHECK_PATH, data.path()},
         {Stream::kClosed, ""},
         2,
         "studycheck: cannot write standard output: it is closed\n"},
        {"studycheck --help, full",
         {STUDYCHECK_PATH, "--help"},
         {Stream::kFile, "/dev/full"},
         2,
         "studycheck: cannot write standard output: No space left on device\n"},
        {"gxtool --help, full",
         {GXTOOL_PATH, "--help"},
         {Stream::kFile, "/dev/full"},
         1,
         "error: cannot write standard output: No space left on device\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun r = run_captured(tool(c.argv, c.out));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
    }
    // Written, the same report gives the data set's own status: a folder
    // without chapters.idx is an error of the data, 1, not 2.
    EXPECT_EQ(run_captured(tool({STUDYCHECK_PATH, data.path()})).status, 1);
}

} // namespace
