// commands.h - the commands of gxtool and what they share.
//
// A command receives only its operands (the words after its name), already
// counted against the table, and returns the process exit status. To add a
// command: write cmd_<name>.cpp with its run and help functions, declare
// them here and give the command a row in the table in commands.cpp.
#ifndef TOOLS_GXTOOL_COMMANDS_H
#define TOOLS_GXTOOL_COMMANDS_H

#include <cstdio>

namespace gxtool {

// Exit statuses; scripts depend on them.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1; // the library, an input or the output failed
constexpr int kExitUsage = 2;   // a wrong command line

struct Command {
    const char *name;
    const char *operands; // for the usage text, e.g. "FILE OUT.png"
    const char *needs;    // the required operands, for "topng needs FILE and OUT.png"
    int min_operands;
    int max_operands;
    int (*run)(int count, char **operands);
    void (*print_help)(FILE *out); // what it does and accepts, for `gxtool help NAME`
};

// The command called name, or null. The table lists them in the order of
// the usage text.
const Command *find_command(const char *name);

// Prints the usage of every command on out.
void print_usage(FILE *out);

// Prints a command's usage line and help text on out.
void print_command_help(FILE *out, const Command &c);

// A wrong command line: prints "error: " and the formatted problem on
// standard error, then the usage of the command called command (of every
// command when it is null or no command), and returns kExitUsage.
int usage_error(const char *command, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Reads the size operands of a command (W and H, WIDTH and HEIGHT): each a
// whole number from 1 to INT_MAX written in decimal digits alone. Returns
// kExitOk, or the usage_error naming what is wrong with them.
int parse_size(const char *command, const char *const names[2], char *const texts[2], int &width,
               int &height);

// Refuses an output name whose extension names a format other than PNG
// (".bmp", ".jpg", ...): gxtool writes PNG only. Returns kExitOk, or the
// usage_error saying so.
int check_png_output(const char *command, const char *out);

int run_info(int count, char **operands);
int run_topng(int count, char **operands);
int run_text(int count, char **operands);
int run_tiles(int count, char **operands);

void help_info(FILE *out);
void help_topng(FILE *out);
void help_text(FILE *out);
void help_tiles(FILE *out);

// The most tiles `gxtool tiles` cuts from one sheet: the library holds every
// tile of a sheet at once, so this bounds its memory.
constexpr long kMaxTiles = 65536;

} // namespace gxtool

#endif // TOOLS_GXTOOL_COMMANDS_H
