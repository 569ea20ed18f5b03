// gxtool: the command-line front end to the graphics library.
//
//   gxtool COMMAND OPERANDS...
//   gxtool help [COMMAND] | COMMAND --help | --help | -h | --version
//
// This is the one place that reads the command line: it answers the help
// and version requests on standard output, finds the command in the table,
// checks the number of operands and hands them over (numbers among them are
// read with parse_positive of commands.cpp). Anything else prints the usage
// on standard error and exits with status 2.
#include "tools/gxtool/commands.h"
#include "tools/output_file/standard_streams.h"

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

bool is_help(const char *word)
{
    return std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0 ||
           std::strcmp(word, "help") == 0;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace gxtool;
    // A closed standard descriptor is never reused for a file; what gxtool
    // prints on standard output is checked once, at exit.
    output_file::guard_standard_streams();
    output_file::check_standard_output_at_exit("error", kExitFailure);
    // A write to a closed pipe or past the file size limit fails with EPIPE
    // or EFBIG, which is reported, and the temporary files are removed,
    // instead of the signal ending the program with them left behind.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    if (argc == 2 && is_help(argv[1])) {
        print_usage(stdout);
        return kExitOk;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("gxtool %s\n", GXTOOL_VERSION);
        return kExitOk;
    }
    if (argc == 3 && std::strcmp(argv[1], "help") == 0) {
        const Command *c = find_command(argv[2]);
        if (c == nullptr)
            return usage_error();
        print_command_help(stdout, *c);
        return kExitOk;
    }
    if (argc >= 2) {
        const Command *c = find_command(argv[1]);
        const int operands = argc - 2;
        if (c != nullptr && operands == 1 &&
            (std::strcmp(argv[2], "--help") == 0 || std::strcmp(argv[2], "-h") == 0)) {
            print_command_help(stdout, *c);
            return kExitOk;
        }
        if (c != nullptr && operands >= c->min_operands && operands <= c->max_operands)
            return c->run(operands, argv + 2);
    }
    return usage_error();
}
