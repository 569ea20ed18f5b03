// studycheck: checks a folder of study data the way the device reads it,
// and shows it as the device's screen would.
//
//   studycheck DATA_DIR [--render OUTDIR [-j N]] [--layout FILE]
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
#include "tools/study_checks/data_pictures.h"
#include "tools/studycheck/template/init_template.h"
#include "tools/studycheck/preview/output_dir.h"
#include "tools/studycheck/preview/preview.h"
#include "tools/study_checks/study_checks.h"
#include "tools/terminal_text/terminal_text.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitProblems = 1;
constexpr int kExitUsage = 2;

const char kUsage[] =
    "usage: studycheck DATA_DIR [--render OUTDIR]\n"
    "       studycheck DATA_DIR [--render OUTDIR [-j N]] [--layout FILE]\n"
    "       studycheck --init DIR\n"
    "       studycheck --help | --version\n"
    "  Checks the study data in DATA_DIR (chapters.idx, chapters.tsv, the word page\n"
    "  files and pictures they name) as the device reads it, and reports each\n"
    "  problem once, where it starts, as FILE:LINE: error|warning: TEXT, then a\n"
    "  summary line. After a fault of a whole file the rest of it is still\n"
    "  checked as the device reads it; a picture's fault is told where it is\n"
    "  first named, and every other line that shows it refers to that message.\n"
    "  error:   the device drops, cuts, alters or does not show what was written:\n"
    "           a byte order mark, line ends other than CR LF, text not in UTF-8\n"
    "           (UTF-16 named), no chapters.idx, no chapter, fewer chapters or no\n"
    "           word page shown, a chapter written twice or two chapters on one\n"
    "           word page file, characters drawn as boxes (controls, TAB,\n"
    "           invisible characters, characters the font lacks), lines the\n"
    "           reader ignores, a key other than its position's, values and\n"
    "           lines too long, incomplete or unclosed records, a chapter without\n"
    "           pages, text wider than its room on the page, missing, refused\n"
    "           (a CMYK JPEG named so), cut or damaged pictures and files, a\n"
    "           picture over the title, the query or the answers, an icons.png\n"
    "           the page cannot cut, answers and time-outs out of range,\n"
    "           tab-separated entries the reader drops or changes.\n"
    "  warning: the device shows it as written, but it may not be meant: an empty\n"
    "           query or title, a key in other capitals, an empty picture slot, a\n"
    "           picture larger than its place, a JPEG named .bmp, chapters the\n"
    "           two index forms differ on.\n"
    "  Names with blanks at their ends, TABs or invisible characters are quoted,\n"
    "  and what they hold is said; a picture gxtool fit can mend comes with the\n"
    "  command that does it. Past 1000 problems in one file the rest are counted.\n"
    "  Status: 0 no error (warnings allowed), 1 an error or DATA_DIR cannot be\n"
    "  checked or a preview file cannot be written, 2 a wrong command line.\n"
    "  With --render, writes every word page as page-N.png, an HTML page for each\n"
    "  part of a chapter (its numbered thumbnails first), and index.html (the\n"
    "  summary, then the problems grouped by cause, errors first) into OUTDIR,\n"
    "  which may not be DATA_DIR, lie inside it or hold it.\n"
    "  A page is drawn again only when what it shows changed; at most 10000 word\n"
    "  pages are drawn (a file named by several chapters once), the index lists\n"
    "  at most 10000 chapters, and counts what it left out.\n"
    "  --render OUTDIR -j N encodes pages on N threads\n"
    "  (default: one a processor); the files are the same for any N.\n"
    "  --init writes a small data set to start from into DIR, a new or empty folder.\n"
    "  What the device's readers make of the files (records, text, pictures) is\n"
    "  exact. Room on the page (text wider than its room, a picture larger than\n"
    "  its place) is judged by the page layout in force: the built-in one (the\n"
    "  project's page, 600 x 800), or the one --layout FILE reads (a page layout\n"
    "  file; a file that cannot be read or does not fit its screen is refused\n"
    "  with FILE:LINE: error: TEXT and status 1).\n"
    "  The format is described in docs/study-data.md.\n";

struct Options {
    std::string data_dir;
    std::string out_dir;
    std::string init_dir;
    std::string layout_file;
    bool render = false;
    bool layout = false;
    bool init = false;
    int jobs = 0; // 0: one a processor
};

// The N of -j N: 1..256.
bool parse_jobs(const std::string &text, int &jobs)
{
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    jobs = std::stoi(text);
    return jobs >= 1 && jobs <= 256;
}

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
        } else if (arg == "--layout") {
            if (options.layout)
                return usage_error(arg + " is given twice");
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return usage_error(arg + " needs FILE");
            options.layout = true;
            options.layout_file = argv[++i];
        } else if (arg == "-j" || (arg.size() > 2 && arg.compare(0, 2, "-j") == 0)) {
            const std::string n = arg == "-j" ? (i + 1 < argc ? argv[++i] : "") : arg.substr(2);
            if (options.jobs != 0)
                return usage_error("-j is given twice");
            if (!parse_jobs(n, options.jobs))
                return usage_error("-j needs a number of threads from 1 to 256");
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
    if (options.jobs != 0 && !options.render)
        return usage_error("-j goes with --render");
    if (options.init && (have_dir || options.render || options.layout))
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

    if (options.layout) {
        // Read before DATA_DIR becomes the working directory: FILE is
        // named from where studycheck was started.
        pages::PageLayout layout;
        std::string error;
        if (!page_layout::read_layout_file(options.layout_file, layout, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return kExitProblems;
        }
        // Named from anywhere from now on: the fit commands of the report
        // are run in the data folder.
        if (char *absolute = realpath(options.layout_file.c_str(), nullptr)) {
            layout.source = absolute;
            std::free(absolute);
        }
        pages::use_layout(layout);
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
    // Large pictures are kept as the part the layout's screen can show.
    const page_layout::PageLayout &in_force = pages::layout_in_force();
    pages::PictureCache pictures(
        studycheck::data_picture_loader(folder), pages::PictureCache::kDefaultBudget,
        pages::crop_for_screen(in_force.screen_width, in_force.screen_height));
    const studycheck::StudySet set =
        studycheck::check_study_data(report, folder, indexes, out ? &pictures : nullptr,
                                     studycheck::kMaxPreviewPages);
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
        written = studycheck::write_preview(
            set, report, summary, folder, pictures, *out,
            options.jobs != 0 ? options.jobs
                              : std::max(1, static_cast<int>(std::thread::hardware_concurrency())));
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
