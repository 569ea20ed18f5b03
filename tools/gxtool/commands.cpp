// The table of gxtool's commands: one row per command.
#include "tools/gxtool/commands.h"

#include <cstdio>

namespace gxtool {

const command kCommands[] = {
    {"info", "FILE", 1, 1, run_info},
    {"topng", "FILE OUT.png", 2, 2, run_topng},
    {"text", "FONT TEXT OUT.png [WIDTH HEIGHT]", 3, 5, run_text},
};

const size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

int usage_error()
{
    std::fputs("usage:\n", stderr);
    for (const command &c : kCommands)
        std::fprintf(stderr, "  gxtool %s %s\n", c.name, c.operands);
    return kExitUsage;
}

} // namespace gxtool
