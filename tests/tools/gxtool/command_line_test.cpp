// gxtool's command line: help and version on standard output, a wrong
// command line named on standard error with the usage of its command.
#include "tests/tools/gxtool/gxtool_run.h"

#include "gx/glyphtext/glyphtext.h"
#include "tools/gxtool/commands.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace gxtest;

namespace {

// The full usage text starts with these lines; the tests expect it at the start of stdout for
// help, and right after the error line when no command is concerned.
const char kUsageStart[] = "usage:\n"
                           "  gxtool info FILE...\n"
                           "  gxtool topng FILE OUT.png\n"
                           "  gxtool text FONT TEXT OUT.png [WIDTH HEIGHT]\n"
                           "  gxtool tiles SHEET W H OUTDIR\n";

// A wrong command line: one line naming the problem, then the usage of the
// command concerned (of every command when there is none), status 2.
TEST(GxtoolUsage, WrongCommandLinesSayWhyAndExitTwo)
{
    // An empty usage_of marks cases whose stderr carries the whole help text instead of one
    // command's usage line.
    const std::string all = "";
    const struct {
        std::vector<std::string> args;
        // The text that follows "error: " on the first line of standard error.
        std::string problem;
        std::string usage_of; // a command's name, or all
    } cases[] = {
        {{}, "no command given", all},
        {{"info"}, "info needs FILE", "info"},
        {{"topng", "a"}, "topng needs FILE and OUT.png", "topng"},
        {{"topng", "a", "b", "c"}, "topng: too many operands, from \"c\" on", "topng"},
        {{"nonsense", "a"}, "unknown command \"nonsense\"", all},
        {{"bogus"}, "unknown command \"bogus\"", all},
        {{"INFO", "a"}, "unknown command \"INFO\"", all},
        {{"-x"}, "unknown option \"-x\"", all},
        {{"help", "nonsense"}, "unknown command \"nonsense\"", all},
        {{"help", "info", "x"}, "help takes one COMMAND, not \"x\" too", all},
        {{"--version", "x"},
         "--version takes no operands (a command's help: gxtool help COMMAND)",
         all},
        {{"--help", "info"},
         "--help takes no operands (a command's help: gxtool help COMMAND)",
         all},
        // The commands take no options: a word that looks like one, before
        // "--", is a wrong command line.
        {{"info", "-v", "x.bmp"},
         "info takes no options, and \"-v\" looks like one (a file of that name: ./-v, or put -- "
         "before it)",
         "info"},
        {{"info", "x.bmp", "--all"},
         "info takes no options, and \"--all\" looks like one (a file of that name: ./--all, or "
         "put -- before it)",
         "info"},
        {{"topng", "-q", "a", "b.png"},
         "topng takes no options, and \"-q\" looks like one (a file of that name: ./-q, or put -- "
         "before it)",
         "topng"},
        {{"info", "-\x1b[31m"},
         "info takes no options, and \"-\\x1b[31m\" looks like one (a file of that name: "
         "./-\\x1b[31m, or put -- before it)",
         "info"},
        {{"info", "--"}, "info needs FILE", "info"},
        {{"topng", "a", "--", "b", "c"}, "topng: too many operands, from \"c\" on", "topng"},
        // topng writes PNG only: an output named for another format.
        {{"topng", "in.bmp", "out.bmp"},
         "topng: \"out.bmp\" names a BMP file, but topng writes PNG: give OUT a .png name "
         "(gxtool writes PNG files only: topng, text and tiles)",
         "topng"},
        {{"topng", "in.png", "dir.png/Photo.JPG"},
         "topng: \"dir.png/Photo.JPG\" names a JPEG file, but topng writes PNG: give OUT a .png "
         "name (gxtool writes PNG files only: topng, text and tiles)",
         "topng"},
        {{"text", "f.bdf", "A", "o.gif"},
         "text: \"o.gif\" names a GIF file, but text writes PNG: give OUT a .png name (gxtool "
         "writes PNG files only: topng, text and tiles)",
         "text"},
        {{"text", "f.bdf", "A"}, "text needs FONT, TEXT and OUT.png", "text"},
        {{"text", "f.bdf", "A", "o.png", "5"}, "text: WIDTH needs HEIGHT after it", "text"},
        {{"text", "f.bdf", "A", "o.png", "5", "0"},
         "text: width and height must be at least 1",
         "text"},
        {{"text", "f.bdf", "A", "o.png", "x", "5"},
         "text: WIDTH must be a whole number in digits, not \"x\"",
         "text"},
        {{"text", "f.bdf", "A", "o.png", "5", "5px"},
         "text: HEIGHT must be a whole number in digits, not \"5px\"",
         "text"},
        {{"text", "f.bdf", "A", "o.png", "-5", "5"},
         "text: width and height must be at least 1",
         "text"},
        {{"text", "f.bdf", "A", "o.png", "5", "5", "5"},
         "text: too many operands, from \"5\" on",
         "text"},
        {{"tiles", "s.png", "32", "32"}, "tiles needs SHEET, W, H and OUTDIR", "tiles"},
        {{"tiles", "x", "0", "0", "d"}, "tiles: width and height must be at least 1", "tiles"},
        {{"tiles", "s.png", "0", "32", "out"},
         "tiles: width and height must be at least 1",
         "tiles"},
        {{"tiles", "s.png", "32", "-1", "out"},
         "tiles: width and height must be at least 1",
         "tiles"},
        {{"tiles", "s.png", "+3", "32", "out"},
         "tiles: W must be a whole number in digits, not \"+3\"",
         "tiles"},
        {{"tiles", "s.png", " 3", "32", "out"},
         "tiles: W must be a whole number in digits, not \" 3\"",
         "tiles"},
        {{"tiles", "s.png", "32px", "32", "out"},
         "tiles: W must be a whole number in digits, not \"32px\"",
         "tiles"},
        {{"tiles", "s.png", "", "32", "out"},
         "tiles: W must be a whole number in digits, not \"\"",
         "tiles"},
        {{"tiles", "s.png", "99999999999", "32", "out"},
         "tiles: W must be at most 2147483647",
         "tiles"},
        {{"tiles", "s.png", "32", "32", "o", "p"},
         "tiles: too many operands, from \"p\" on",
         "tiles"},
        {{"tiles", "s.png", "32", "32", "-"},
         "tiles: OUTDIR \"-\" would be standard output, which holds no files; ./- names a "
         "folder called -",
         "tiles"},
    };
    // The full help is run once and reused as the expected tail for every case that concerns no
    // command.
    const ProgramRun help = run_gxtool({"--help"});
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const ProgramRun r = run_gxtool(c.args);
        // Status 2 marks a wrong command line, separate from the 1 given when a file cannot be
        // processed, as in the double-dash test.
        EXPECT_EQ(r.status, 2);
        // A wrong command line writes nothing to standard output.
        EXPECT_EQ(r.out, "");
        if (c.usage_of.empty()) {
            // For example, no arguments must give "error: no command given\n" followed by the
            // exact --help output.
            EXPECT_EQ(r.err, "error: " + c.problem + "\n" + help.out);
            // The usage start must begin on the second line, directly after the single error line.
            EXPECT_EQ(r.err.find(kUsageStart), r.err.find('\n') + 1) << r.err;
        } else {
            // The command's usage line is the first line of its own help text.
            const ProgramRun command_help = run_gxtool({"help", c.usage_of});
            const std::string usage_line =
                command_help.out.substr(0, command_help.out.find('\n') + 1);
            // For example, {"info"} must give "error: info needs FILE\n" and then the first line
            // of "gxtool help info", with no other lines.
            EXPECT_EQ(r.err, "error: " + c.problem + "\n" + usage_line);
            // rfind with position 0 returns 0 only when the usage line begins with this text.
            EXPECT_EQ(usage_line.rfind("usage: gxtool " + c.usage_of + " ", 0), 0u) << usage_line;
        }
    }
}

// After "--" every word is an operand as written, a name like an option
// included.
TEST_F(Gxtool, DoubleDashEndsTheOptions)
{
    // The operand "-v" has to name a real file in the folder the tool runs from, hence the change
    // of directory below.
    fixture("-v", rgb_fixture());
    // gxtool starts in the test's folder, where "-v" is.
    char *const here = getcwd(nullptr, 0);
    ASSERT_NE(here, nullptr);
    ASSERT_EQ(chdir(dir_path().c_str()), 0);
    // After "--", "-v" is read as a file name; info reports it, starting with its name and a width
    // of 3.
    const ProgramRun r = run_gxtool({"info", "--", "-v"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("file: -v\nwidth: 3\n", 0), 0u) << r.out;
    // A second "--" is an ordinary operand, a file that does not exist, so the run fails with
    // status 1 and error 6 instead of a usage error.
    const ProgramRun missing = run_gxtool({"info", "--", "--"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "error 6: cannot open --: No such file or directory\n");
    // "./-v" does not look like an option, and "--" after it lets "-out.png" be the output.
    const ProgramRun dot = run_gxtool({"topng", "./-v", "--", "-out.png"});
    EXPECT_EQ(dot.status, 0) << dot.err;
    // The working directory is restored before the output is checked, so later tests start from
    // where this one began.
    EXPECT_EQ(chdir(here), 0);
    std::free(here);
    // The written PNG keeps the 3-pixel width of the input.
    EXPECT_EQ(read_png(file("-out.png")).width, 3u);
}

TEST(GxtoolUsage, HelpAndVersionGoToStandardOutput)
{
    // All three spellings must print the usage on stdout with status 0 and leave stderr empty.
    for (const char *help : {"--help", "-h", "help"}) {
        SCOPED_TRACE(help);
        const ProgramRun r = run_gxtool({help});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.rfind(kUsageStart, 0), 0u) << r.out;
        // The help also describes the format of error lines.
        EXPECT_NE(r.out.find("\"error N: FILE: TEXT[: CAUSE]\""), std::string::npos);
        EXPECT_EQ(r.err, "");
    }
    const ProgramRun version = run_gxtool({"--version"});
    EXPECT_EQ(version.status, 0);
    // Only the "gxtool " prefix is fixed; the rest of the version line is not checked.
    EXPECT_EQ(version.out.rfind("gxtool ", 0), 0u);

    // Each command's help, both ways, says what it accepts.
    const struct {
        const char *command;
        const char *mentions;
    } commands[] = {{"info", "usage: gxtool info FILE..."},
                    {"topng", "BMP, JPEG or PNG"},
                    {"text", "BDF or PCF"},
                    {"tiles", "PNG sprite sheet"}};
    // Each command's help must mention what the command accepts, and "COMMAND --help" must print
    // the same text as "help COMMAND".
    for (const auto &c : commands) {
        SCOPED_TRACE(c.command);
        const ProgramRun help = run_gxtool({"help", c.command});
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find(c.mentions), std::string::npos) << help.out;
        EXPECT_EQ(help.err, "");
        const ProgramRun option = run_gxtool({c.command, "--help"});
        EXPECT_EQ(option.status, 0);
        // The two ways must produce text that matches byte for byte.
        EXPECT_EQ(option.out, help.out);
    }
}

// The help texts say the limits the code applies, printed from the same
// constants.
TEST(GxtoolUsage, HelpTextsTellTheLimits)
{
    // The expected phrase is built from GX_TEXT_MAX_BYTES, so the help must print the same
    // constant the code uses.
    const ProgramRun text = run_gxtool({"help", "text"});
    EXPECT_NE(text.out.find("first " + std::to_string(GX_TEXT_MAX_BYTES) + " bytes"),
              std::string::npos)
        << text.out;
    // The limit on tiles is checked the same way, against gxtool::kMaxTiles.
    const ProgramRun tiles = run_gxtool({"help", "tiles"});
    EXPECT_NE(tiles.out.find("more than " + std::to_string(gxtool::kMaxTiles) + " tiles"),
              std::string::npos)
        << tiles.out;
}

} // namespace
