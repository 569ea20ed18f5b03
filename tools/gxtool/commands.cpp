// The table of gxtool's commands: one row per command.
#include "tools/gxtool/commands.h"

namespace gxtool {

const command kCommands[] = {
    {"info", "FILE", 1, 1, run_info},
    {"topng", "FILE OUT.png", 2, 2, run_topng},
};

const size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

} // namespace gxtool
