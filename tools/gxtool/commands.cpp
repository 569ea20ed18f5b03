// The table of gxtool's commands: one row per command, with its help text.
#include "tools/gxtool/commands.h"

#include "tools/gxtool/input_file.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace gxtool {

const Command kCommands[] = {
    {"info", "FILE...", 1, INT_MAX, run_info,
     "Prints the facts of each image file (BMP: uncompressed, bit fields or 8-bit\n"
     "run-length; JPEG, recognised by its first bytes), one block per file:\n"
     "file, width, height, bits_per_pixel, kind (2 bitmap, 4 JPEG),\n"
     "compression (0 none, 1 RLE8, 3 bit fields), the red, green and blue masks\n"
     "of bit-field images, and palette_size. Blocks are separated by an empty\n"
     "line. A file that fails is reported and the others are still printed.\n"},
    {"topng", "FILE OUT.png", 2, 2, run_topng,
     "Writes a BMP or JPEG image (recognised by its first bytes) as an 8-bit\n"
     "RGB PNG of the colours the library reads, the top row first.\n"},
    {"text", "FONT TEXT OUT.png [WIDTH HEIGHT]", 3, 5, run_text,
     "Draws the UTF-8 TEXT (its first 1024 bytes) with FONT (BDF or PCF, also\n"
     "gzip-compressed; TrueType or OpenType at 16 pixels) in black on white\n"
     "and writes it as a PNG. Without a size the image just holds the glyphs\n"
     "and the pen's travel; with one, the text keeps its place at the top left\n"
     "and what does not fit is cut off. Characters the font lacks are skipped.\n"},
    {"tiles", "SHEET W H OUTDIR", 4, 4, run_tiles,
     "Cuts a PNG sprite sheet into W x H tiles (a narrower strip at the right\n"
     "or bottom is dropped) and writes them as OUTDIR/tile-0.png, tile-1.png,\n"
     "... in row-major order, making OUTDIR and its parents when missing.\n"
     "Prints \"tiles: N\". A sheet smaller than one tile, or one that would give\n"
     "more than 65536 tiles, is refused.\n"},
};

const size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

const Command *find_command(const char *name)
{
    for (const Command &c : kCommands)
        if (std::strcmp(c.name, name) == 0)
            return &c;
    return nullptr;
}

void print_usage(FILE *out)
{
    std::fputs("usage:\n", out);
    for (const Command &c : kCommands)
        std::fprintf(out, "  gxtool %s %s\n", c.name, c.operands);
    std::fputs("  gxtool help [COMMAND] | --help | --version\n"
               "FILE, SHEET or FONT \"-\" reads standard input; OUT.png \"-\" writes standard\n"
               "output. Failures print \"error N: TEXT\" (N the library's error code) or\n"
               "\"error: TEXT\" and exit with 1; a wrong command line exits with 2.\n",
               out);
    std::fprintf(out,
                 "Standard input and pipes are copied for the readers up to %llu bytes (the\n"
                 "largest BMP file they read); a longer one is refused. An output that is the\n"
                 "same file as an input is refused; an existing one keeps its owner and links.\n",
                 static_cast<unsigned long long>(kMaxStreamBytes));
}

void print_command_help(FILE *out, const Command &c)
{
    std::fprintf(out, "usage: gxtool %s %s\n\n%s", c.name, c.operands, c.help);
}

int usage_error()
{
    print_usage(stderr);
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
