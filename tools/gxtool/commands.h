// commands.h - the commands of gxtool and what they share.
//
// A command receives only its operands (the words after its name), already
// counted against the table, and returns the process exit status. To add a
// command: write cmd_<name>.cpp with its run function, declare it here and
// give it a row in the table in commands.cpp.
#ifndef TOOLS_GXTOOL_COMMANDS_H
#define TOOLS_GXTOOL_COMMANDS_H

#include <cstddef>
#include <cstdio>

namespace gxtool {

// Exit statuses; scripts depend on them.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1; // the library, an input or the output failed
constexpr int kExitUsage = 2;   // a wrong command line

struct Command {
    const char *name;
    const char *operands; // for the usage text, e.g. "FILE OUT.png"
    int min_operands;
    int max_operands;
    int (*run)(int count, char **operands);
    const char *help; // what it does and accepts, for `gxtool help NAME`
};

// The table, in the order the usage text lists it.
extern const Command kCommands[];
extern const size_t kCommandCount;

// The command called name, or null.
const Command *find_command(const char *name);

// Prints the usage of every command on out.
void print_usage(FILE *out);

// Prints a command's usage line and help text on out.
void print_command_help(FILE *out, const Command &c);

// Prints the usage on standard error and returns kExitUsage; for main, and
// for a command whose operands are malformed.
int usage_error();

// Reads an operand that is a whole number from 1 to INT_MAX written in
// decimal, nothing before or after it. Returns false for anything else; the
// command then answers with usage_error().
bool parse_positive(const char *text, int &value);

int run_info(int count, char **operands);
int run_topng(int count, char **operands);
int run_text(int count, char **operands);
int run_tiles(int count, char **operands);

// The most tiles `gxtool tiles` cuts from one sheet: the library holds every
// tile of a sheet at once, so this bounds its memory.
constexpr long kMaxTiles = 65536;

} // namespace gxtool

#endif // TOOLS_GXTOOL_COMMANDS_H
