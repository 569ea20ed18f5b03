// The table of gxtool's commands: one row per command.
#include "tools/gxtool/commands.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace gxtool {

const command kCommands[] = {
    {"info", "FILE", 1, 1, run_info},
    {"topng", "FILE OUT.png", 2, 2, run_topng},
    {"text", "FONT TEXT OUT.png [WIDTH HEIGHT]", 3, 5, run_text},
    {"tiles", "SHEET W H OUTDIR", 4, 4, run_tiles},
};

const size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

int usage_error()
{
    std::fputs("usage:\n", stderr);
    for (const command &c : kCommands)
        std::fprintf(stderr, "  gxtool %s %s\n", c.name, c.operands);
    return kExitUsage;
}

bool parse_positive(const char *text, int &value)
{
    if (!std::isdigit(static_cast<unsigned char>(text[0])))
        return false; // no sign, no leading space
    char *end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || parsed < 1 || parsed > INT_MAX)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

} // namespace gxtool
