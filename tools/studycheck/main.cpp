// studycheck: checks a folder of study data the way the device reads it,
// and shows it as the device's screen would.
//
//   studycheck DATA_DIR [--render OUTDIR]
//   studycheck --init DIR
//
// This is the one place that reads the command line. The report goes to
// standard output, one problem a line ("FILE:LINE: error|warning: TEXT", in
// file order), then a summary line; the status is 1 when there is an error
// (or DATA_DIR cannot be checked, or a preview file cannot be written), 0
// otherwise, and 2 for a wrong command line (one line saying what is wrong,
// then the usage, on standard error).
// --help prints the usage on standard output. --init DIR writes a small
// data set to start from (init_template.h) and checks nothing.
//
// The device's readers take names relative to its data directory. They are
// built for this tool with an empty data directory, and the tool makes
// DATA_DIR its working directory, so that they take names relative to it.
// OUTDIR is refused when it is, lies in or holds DATA_DIR, and is otherwise
// created and held open before that.
#include "tools/page_renderer/page_renderer.h"
#include "gx/glyphtext/glyphtext.h"
#include "tools/output_file/standard_streams.h"
#include "tools/studycheck/check/data_pictures.h"
#include "tools/studycheck/template/init_template.h"
#include "tools/studycheck/preview/output_dir.h"
#include "tools/studycheck/preview/preview.h"
#include "tools/studycheck/check/study_checks.h"
#include "tools/terminal_text/terminal_text.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitProblems = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: studycheck DATA_DIR [--render OUTDIR]\n"
    "       studycheck --init DIR\n"
    "       studycheck --help | --version\n"
    "  Checks the study data in DATA_DIR (chapters.idx, chapters.tsv, the word page\n"
    "  files and pictures they name) as the device reads it, and reports each\n"
    "  problem once, where it starts, as FILE:LINE: error|warning: TEXT, then a\n"
    "  summary line.\n"
    "  error:   the device drops, cuts, alters or does not show what was written:\n"
    "           a byte order mark, line ends other than CR LF, text not in UTF-8,\n"
    "           lines the reader ignores, a key other than its position's, values\n"
    "           and lines too long, incomplete or unclosed records, a chapter\n"
    "           without pages, text wider than its room on the page, missing,\n"
    "           refused, cut or damaged pictures and files, answers and time-outs\n"
    "           out of range, tab-separated entries the reader drops or changes.\n"
    "  warning: the device shows it as written, but it may not be meant: a key in\n"
    "           other capitals, an empty picture slot, a picture larger than its\n"
    "           place, a JPEG named .bmp, chapters the two index forms differ on.\n"
    "  Status: 0 no error (warnings allowed), 1 an error or DATA_DIR cannot be\n"
    "  checked or a preview file cannot be written, 2 a wrong command line.\n"
    "  With --render, writes every word page as page-N.png, overview sheets and\n"
    "  HTML pages, and index.html (the summary and the problems first) into OUTDIR.\n"
    "  --init writes a small data set to start from into DIR, a new or empty folder.\n"
    "  The format is described in docs/study-data.md.\n";

struct Options {
    std::string data_dir;
    std::string out_dir;
    std::string init_dir;
    bool render = false;
    bool init = false;
};

using terminal_text::escaped;
using terminal_text::in_quotes;

// Every line studycheck prints on standard error: "studycheck: TEXT", TEXT
// with the pieces from outside (arguments, paths) escaped.
void say(const std::string &text)
{
    terminal_text::print_line(stderr, "studycheck", text);
}

int usage_error(const std::string &problem)
{
    say(problem);
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

// Returns -1 when the command line is good, else the exit status. A wrong
// one gets one line naming what is wrong, then the usage.
int parse(int argc, char **argv, Options &options)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("studycheck %s\n", STUDYCHECK_VERSION);
        return kExitOk;
    }
    bool have_dir = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--render" || arg == "--init") {
            bool &given = arg == "--render" ? options.render : options.init;
            if (given)
                return usage_error(arg + " is given twice");
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return usage_error(arg + (arg == "--render" ? " needs OUTDIR" : " needs DIR"));
            given = true;
            (arg == "--render" ? options.out_dir : options.init_dir) = argv[++i];
        } else if (arg == "--help" || arg == "--version") {
            return usage_error(arg + " goes alone");
        } else if (!arg.empty() && arg[0] == '-') {
            return usage_error("unknown option " + in_quotes(arg));
        } else if (arg.empty()) {
            return usage_error("an empty DATA_DIR");
        } else if (have_dir) {
            return usage_error("one DATA_DIR only: " + in_quotes(options.data_dir) + " and " +
                               in_quotes(arg));
        } else {
            options.data_dir = arg;
            have_dir = true;
        }
    }
    if (options.init && (have_dir || options.render))
        return usage_error("--init DIR goes alone");
    if (!options.init && !have_dir)
        return usage_error("no DATA_DIR given");
    return -1;
}

// "1 chapter", "2 chapters".
std::string counted(std::size_t n, const char *one, const char *more)
{
    return std::to_string(n) + " " + (n == 1 ? one : more);
}

int fail(const std::string &text)
{
    say(text);
    return kExitProblems;
}

} // namespace

// Everything but the standard streams' set-up and last check.
static int run(int argc, char **argv)
{
    Options options;
    const int status = parse(argc, argv, options);
    if (status >= 0)
        return status;
    if (options.init) {
        const std::string error = studycheck::write_template(options.init_dir);
        if (!error.empty())
            return fail(error);
        const std::string dir = escaped(options.init_dir);
        terminal_text::print_line(stdout, "", "A data set to start from is in " + dir +
                                                  "; check it with: studycheck " + dir);
        return kExitOk;
    }

    struct stat facts;
    if (stat(options.data_dir.c_str(), &facts) != 0)
        return fail(escaped(options.data_dir) + ": " + std::strerror(errno));
    if (!S_ISDIR(facts.st_mode))
        return fail(escaped(options.data_dir) + " is not a folder");
    std::unique_ptr<studycheck::OutputDir> out;
    if (options.render) {
        out = std::make_unique<studycheck::OutputDir>(options.out_dir, options.data_dir);
        if (!out->ok())
            return fail(out->error());
    }
    if (chdir(options.data_dir.c_str()) != 0)
        return fail(escaped(options.data_dir) + ": " + std::strerror(errno));
    const studycheck::IndexFiles indexes = studycheck::find_index_files();
    if (!indexes.any())
        return fail(escaped(options.data_dir) + " holds no chapter index (" + studycheck::kChapterIndex +
                    " or " + studycheck::kChapterTable + ")");

    if (gx_set_font(pages::page_font()) != 0)
        say("cannot open the page font " + escaped(pages::page_font()) +
            ": glyphs are not checked");

    std::string prefix = options.data_dir;
    if (prefix.back() != '/')
        prefix += '/';
    studycheck::Report report(prefix);
    // Everything is read through the data folder: the checks, and the
    // preview's pictures, which the checks hand over as they decode them.
    const studycheck::DataFolder folder;
    pages::PictureCache pictures(studycheck::data_picture_loader(folder));
    const studycheck::StudySet set =
        studycheck::check_study_data(report, folder, indexes, out ? &pictures : nullptr);
    report.print(stdout);
    const std::string summary = counted(set.chapters.size(), "chapter", "chapters") + ", " +
                                counted(set.word_pages, "word page", "word pages") + ", " +
                                counted(set.pictures, "picture", "pictures") + ": " +
                                counted(report.errors(), "error", "errors") + ", " +
                                counted(report.warnings(), "warning", "warnings");
    std::printf("%s\n", summary.c_str());
    output_file::flush_standard_output();

    bool written = true;
    if (out)
        written = studycheck::write_preview(set, report, summary, folder, pictures, *out);
    gx_set_font(nullptr); // closes the font file
    return report.errors() > 0 || !written ? kExitProblems : kExitOk;
}

int main(int argc, char **argv)
{
    output_file::guard_standard_streams();
    // A file grown past the size limit fails its write, which is reported
    // and its temporary file removed, instead of the signal ending the run.
    std::signal(SIGXFSZ, SIG_IGN);
    const int status = run(argc, argv);
    // A report that cannot be written all ends with status 2.
    return output_file::standard_output_written("studycheck") ? status : kExitUsage;
}
