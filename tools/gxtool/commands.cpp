// The table of gxtool's commands, the usage texts and the reading of
// numeric operands.
#include "tools/gxtool/commands.h"

#include "tools/gxtool/input_file.h"
#include "tools/image_loader/image_loader.h"
#include "tools/terminal_text/terminal_text.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace gxtool {

namespace {

// Each row gives the name, the operand text for usage, the text of the required operands, the
// least and most operand counts, and the run and help functions; find_command and print_usage walk
// the rows in order, so this order is the order of the usage text, and info's INT_MAX leaves it no
// upper bound.
const Command kCommands[] = {
    {"info", "FILE...", "FILE", 1, INT_MAX, run_info, help_info},
    {"topng", "FILE OUT.png", "FILE and OUT.png", 2, 2, run_topng, help_topng},
    {"text", "FONT TEXT OUT.png [WIDTH HEIGHT]", "FONT, TEXT and OUT.png", 3, 5, run_text,
     help_text},
    {"tiles", "SHEET W H OUTDIR", "SHEET, W, H and OUTDIR", 4, 4, run_tiles, help_tiles},
};

// One "usage: gxtool NAME OPERANDS" line, shared by a command's help and by its usage errors.
void print_usage_line(FILE *out, const Command &c)
{
    std::fprintf(out, "usage: gxtool %s %s\n", c.name, c.operands);
}

} // namespace

// A linear search with exact, case-sensitive strcmp: the first matching row wins, and a name no
// row has gives null.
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
               "output. The commands take no options: \"--\" ends the options, and a word\n"
               "before it that starts with \"-\" (but \"-\" itself and negative numbers) is a\n"
               "wrong command line; a file so named goes after \"--\" or as ./-NAME.\n"
               "Statuses: 0 done; 1 a failure or a warning (the output is still written\n"
               "when only warned); 2 a wrong command line (usage on standard error).\n"
               "Failures print \"error N: FILE: TEXT[: CAUSE]\" (N the library's error code;\n"
               "CAUSE says why and what to do: a format other than BMP, JPEG and PNG named\n"
               "from its first bytes, an empty or text file, a file that ends early, an\n"
               "OS/2 1.x BMP header, a compression or bit count the reader does not take,\n"
               "a CMYK or YCCK JPEG, more than 256 scans, a picture over the size or\n"
               "memory limit with what it needs) or \"error: TEXT\"; warnings print\n"
               "\"warning: FILE: TEXT\" (a picture the reader shows incomplete, characters\n"
               "text cannot draw as given).\n",
               out);
    // The cast makes the argument match %llu whatever integer type kMaxStreamBytes has.
    std::fprintf(out,
                 "Standard input and pipes are copied for the readers up to %llu bytes (the\n"
                 "largest BMP file they read); a longer one is refused. An output that is the\n"
                 "same file as an input is refused; an existing one keeps its owner and links.\n",
                 static_cast<unsigned long long>(kMaxStreamBytes));
}

void print_command_help(FILE *out, const Command &c)
{
    print_usage_line(out, c);
    std::fputc('\n', out);
    c.print_help(out);
}

// Formats twice: vsnprintf with a null buffer only measures, which uses up args, so the copy again
// feeds the second call; that call writes length characters plus the terminating NUL into the
// string's buffer. A format failure (negative length) leaves the text empty.
int usage_error(const char *command, const char *format, ...)
{
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(&text[0], text.size() + 1, format, again);
    va_end(again);
    va_end(args);
    terminal_text::print_line(stderr, "error", text);
    // A null command, or a word no row names, gets the usage of every command.
    const Command *c = command != nullptr ? find_command(command) : nullptr;
    if (c != nullptr)
        print_usage_line(stderr, *c);
    else
        print_usage(stderr);
    return kExitUsage;
}

// Only an extension that names another known format is refused; kOther (no extension, or one not
// recognised, as with "-" or "out") passes and is written as PNG.
int check_png_output(const char *command, const char *out)
{
    const image_loader::Format named = image_loader::format_named_by(out);
    if (named == image_loader::Format::kPng || named == image_loader::Format::kOther)
        return kExitOk;
    return usage_error(command,
                       "%s: \"%s\" names a %s file, but %s writes PNG: give OUT a .png name "
                       "(gxtool writes PNG files only: topng, text and tiles)",
                       command, out, image_loader::format_name(named), command);
}

namespace {

// The outcomes of read_positive; parse_size maps each to its own message.
enum class Number { kOk, kBelowOne, kTooLarge, kNotANumber };

// A whole number from 1 to INT_MAX in decimal digits, nothing before or
// after them; a minus sign before the digits reads as below one.
Number read_positive(const char *text, int &value)
{
    // The sign is taken by hand so that strtol, which would skip leading spaces and accept '+',
    // only sees text starting with a digit: "-5" gives digits "5" and kBelowOne, "-x" and "+5"
    // give kNotANumber, "0" gives kBelowOne.
    const bool negative = text[0] == '-';
    const char *digits = negative ? text + 1 : text;
    if (!std::isdigit(static_cast<unsigned char>(digits[0])))
        return Number::kNotANumber; // no other sign, no leading space
    char *end = nullptr;
    errno = 0;
    const long parsed = std::strtol(digits, &end, 10);
    if (*end != '\0')
        return Number::kNotANumber;
    // Tested before the range, so "-99999999999999999999" reads as below one, not as too large.
    if (negative || parsed < 1)
        return Number::kBelowOne;
    // Both tests are needed: overflow makes strtol set ERANGE, but where long is 64 bits
    // "3000000000" parses without it and is caught only by the INT_MAX test.
    if (errno == ERANGE || parsed > INT_MAX)
        return Number::kTooLarge;
    value = static_cast<int>(parsed);
    return Number::kOk;
}

} // namespace

// Reads texts[0] into width, then texts[1] into height, stopping at the first bad one, so width
// may already be set when height fails; the below-one message names both sizes whichever was
// wrong.
int parse_size(const char *command, const char *const names[2], char *const texts[2], int &width,
               int &height)
{
    int *const values[2] = {&width, &height};
    for (int i = 0; i < 2; ++i) {
        switch (read_positive(texts[i], *values[i])) {
        case Number::kOk:
            break;
        case Number::kBelowOne:
            return usage_error(command, "%s: width and height must be at least 1", command);
        case Number::kTooLarge:
            return usage_error(command, "%s: %s must be at most %d", command, names[i], INT_MAX);
        case Number::kNotANumber:
            return usage_error(command, "%s: %s must be a whole number in digits, not %s",
                               command, names[i], terminal_text::in_quotes(texts[i]).c_str());
        }
    }
    return kExitOk;
}

} // namespace gxtool
