// gxtool: the command-line front end to the graphics library.
//
//   gxtool COMMAND OPERANDS...
//   gxtool help [COMMAND] | COMMAND --help | --help | -h | --version
//
// This is the one place that reads the command line: it answers the help
// and version requests on standard output, finds the command in the table,
// checks the number of operands and hands them over (sizes among them are
// read with parse_size of commands.cpp). The first "--" after the command
// ends the options and is dropped: every word after it is an operand as
// written. Before it, a word that looks like an option ("-v", "--x"; not
// "-" alone, which means standard input or output, nor a negative number,
// which the size readers refuse by name) is a wrong command line: gxtool's
// commands take no options. Anything else wrong is too: one line on
// standard error naming the problem, then the usage of the command
// concerned (of every command when there is none), status 2.
#include "tools/gxtool/commands.h"
#include "tools/output_file/standard_streams.h"
#include "tools/terminal_text/terminal_text.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// "-" followed by anything but digits alone.
bool looks_like_option(const char *word)
{
    if (word[0] != '-' || word[1] == '\0')
        return false;
    for (const char *c = word + 1; *c != '\0'; ++c)
        if (!std::isdigit(static_cast<unsigned char>(*c)))
            return true;
    return false;
}

bool is_help(const char *word)
{
    return std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0 ||
           std::strcmp(word, "help") == 0;
}

// The command line read and the command run.
int run(int argc, char **argv)
{
    using namespace gxtool;
    using terminal_text::in_quotes;
        if (argc < 2)
        return usage_error(nullptr, "no command given");
    const char *word = argv[1];
    const bool version = std::strcmp(word, "--version") == 0;
    if (argc == 2 && is_help(word)) {
        print_usage(stdout);
        return kExitOk;
    }
    if (argc == 2 && version) {
        std::printf("gxtool %s\n", GXTOOL_VERSION);
        return kExitOk;
    }
    if (std::strcmp(word, "help") == 0) {
        if (argc > 3)
            return usage_error(nullptr, "help takes one COMMAND, not %s too",
                               in_quotes(argv[3]).c_str());
        const Command *c = find_command(argv[2]);
        if (c == nullptr)
            return usage_error(nullptr, "unknown command %s", in_quotes(argv[2]).c_str());
        print_command_help(stdout, *c);
        return kExitOk;
    }
    if (version || is_help(word))
        return usage_error(nullptr, "%s takes no operands (a command's help: gxtool help COMMAND)",
                           word);
    const Command *c = find_command(word);
    if (c == nullptr)
        return usage_error(nullptr, "unknown %s %s", word[0] == '-' ? "option" : "command",
                           in_quotes(word).c_str());
    int operands = argc - 2;
    if (operands == 1 && (std::strcmp(argv[2], "--help") == 0 || std::strcmp(argv[2], "-h") == 0)) {
        print_command_help(stdout, *c);
        return kExitOk;
    }
    // The operands up to "--" are checked, and the "--" taken out (argv
    // ends with a null pointer, which moves down with the rest).
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            std::memmove(argv + i, argv + i + 1, sizeof *argv * static_cast<size_t>(argc - i));
            --operands;
            break;
        }
        if (looks_like_option(argv[i]))
            return usage_error(c->name,
                               "%s takes no options, and %s looks like one (a file of that "
                               "name: ./%s, or put -- before it)",
                               c->name, in_quotes(argv[i]).c_str(), argv[i]);
    }
    if (operands < c->min_operands)
        return usage_error(c->name, "%s needs %s", c->name, c->needs);
    if (operands > c->max_operands)
        return usage_error(c->name, "%s: too many operands, from %s on", c->name,
                           in_quotes(argv[2 + c->max_operands]).c_str());
    return c->run(operands, argv + 2);
}

} // namespace

int main(int argc, char **argv)
{
    // A closed standard descriptor is never reused for a file.
    output_file::guard_standard_streams();
    // A write to a closed pipe or past the file size limit fails with EPIPE
    // or EFBIG, which is reported, and the temporary files are removed,
    // instead of the signal ending the program with them left behind.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    const int status = run(argc, argv);
    // What gxtool printed on standard output is checked once, at the end.
    return output_file::standard_output_written("error") ? status : gxtool::kExitFailure;
}
