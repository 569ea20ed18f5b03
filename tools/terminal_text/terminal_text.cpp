// Escaping what a terminal would act on, and the one routine that prints a
// line (see terminal_text.h).
#include "tools/terminal_text/terminal_text.h"

#include <cstdint>

namespace terminal_text {

namespace {

// Characters that are not seen, or that change how the rest of the line is
// shown: Unicode's format characters (general category Cf), the line and
// paragraph separators, the combining grapheme joiner, and the fillers
// that draw nothing. Sorted, for a binary search.
struct Range {
    uint32_t first, last;
};
constexpr Range kInvisible[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},   {0x061C, 0x061C},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},
    {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180E, 0x180E},   {0x200B, 0x200F},
    {0x2028, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},   {0x3164, 0x3164},
    {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
    {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
};

bool invisible(uint32_t code)
{
    size_t low = 0, high = sizeof kInvisible / sizeof kInvisible[0];
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (code < kInvisible[mid].first)
            high = mid;
        else if (code > kInvisible[mid].last)
            low = mid + 1;
        else
            return true;
    }
    return false;
}

// The length of the well-formed UTF-8 sequence at the start of text and
// its code point, or 0 when the first byte does not start one.
size_t utf8_sequence(std::string_view text, uint32_t &code)
{
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(0);
    size_t length;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07u;
    else
        return 0;
    if (text.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (byte(i) & 0x3Fu);
    }
    static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0; // overlong, beyond Unicode, or a surrogate
    return length;
}

const char kHex[] = "0123456789abcdef";

void append_hex(std::string &out, uint32_t value, int digits)
{
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += kHex[(value >> shift) & 0xF];
}

void append_byte_escape(std::string &out, uint8_t byte)
{
    if (byte == '\n') {
        out += "\\n";
    } else if (byte == '\r') {
        out += "\\r";
    } else {
        out += "\\x";
        append_hex(out, byte, 2);
    }
}

enum class Backslash { kKeep, kEscape };

// Appends text escaped; quote (when not 0) and, with Backslash::kEscape,
// '\' are escaped too. Returns whether anything was changed.
bool append_escaped(std::string &out, std::string_view text, Backslash backslash, char quote)
{
    bool changed = false;
    for (size_t i = 0; i < text.size();) {
        const uint8_t byte = static_cast<uint8_t>(text[i]);
        if (byte == '\t' || (byte >= 0x20 && byte < 0x7F)) {
            if ((quote != 0 && byte == static_cast<uint8_t>(quote)) ||
                (byte == '\\' && backslash == Backslash::kEscape)) {
                out += '\\';
                changed = true;
            }
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        uint32_t code = 0;
        const size_t length = utf8_sequence(text.substr(i), code);
        if (length == 0 || code < 0xA0) { // U+0080..U+009F are the C1 controls
            append_byte_escape(out, byte);
            changed = true;
            ++i;
            continue;
        }
        if (invisible(code)) {
            out += code > 0xFFFF ? "\\U" : "\\u";
            append_hex(out, code, code > 0xFFFF ? 8 : 4);
            changed = true;
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return changed;
}

} // namespace

std::string escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    append_escaped(out, text, Backslash::kEscape, 0);
    return out;
}

std::string in_quotes(std::string_view name)
{
    std::string out = "\"";
    append_escaped(out, name, Backslash::kEscape, '"');
    out += '"';
    return out;
}

std::string quoted(std::string_view name)
{
    std::string plain;
    const bool changed = append_escaped(plain, name, Backslash::kEscape, 0);
    if (!changed && !name.empty() && name.find_first_of(":\"") == std::string_view::npos)
        return plain;
    return in_quotes(name);
}

std::string shown(std::string_view line)
{
    std::string out;
    out.reserve(line.size());
    append_escaped(out, line, Backslash::kKeep, 0);
    return out;
}

void print_line(std::FILE *stream, std::string_view prefix, std::string_view text)
{
    std::string line;
    if (!prefix.empty()) {
        line = shown(prefix);
        line += ": ";
    }
    line += shown(text);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stream);
}

} // namespace terminal_text
