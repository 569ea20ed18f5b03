// gxtool: the command-line front end to the graphics library.
//
//   gxtool COMMAND OPERANDS...
//
// This is the one place that reads the command line: it finds the command
// in the table, checks the number of operands and hands them over (numbers
// among them are read with parse_positive of commands.cpp). Anything else
// prints the usage on standard error and exits with status 2.
#include "tools/gxtool/commands.h"

#include <cstring>

namespace {

const gxtool::command *find_command(const char *name)
{
    for (size_t i = 0; i < gxtool::kCommandCount; ++i)
        if (std::strcmp(gxtool::kCommands[i].name, name) == 0)
            return &gxtool::kCommands[i];
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2) {
        const gxtool::command *command = find_command(argv[1]);
        const int operands = argc - 2;
        if (command != nullptr && operands >= command->min_operands &&
            operands <= command->max_operands)
            return command->run(operands, argv + 2);
    }
    return gxtool::usage_error();
}
