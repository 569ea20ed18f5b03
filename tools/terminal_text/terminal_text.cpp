// Escaping what a terminal would act on (see terminal_text.h).
#include "tools/terminal_text/terminal_text.h"

#include <cstdint>

namespace terminal_text {

namespace {

// The length of the well-formed UTF-8 sequence of a character from U+00A0
// up at the start of text, or 0 when the first byte does not start one.
size_t printable_sequence(std::string_view text)
{
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(0);
    size_t length;
    uint32_t code;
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
        return 0;                     // overlong, beyond Unicode, or a surrogate
    return code >= 0xA0 ? length : 0; // U+0080..U+009F are the C1 controls
}

void append_escape(std::string &out, uint8_t byte)
{
    static const char kHex[] = "0123456789abcdef";
    if (byte == '\n') {
        out += "\\n";
    } else if (byte == '\r') {
        out += "\\r";
    } else {
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
}

// Appends text escaped; with in_quotes, '"' and '\' are escaped too.
// Returns whether anything was changed.
bool append_escaped(std::string &out, std::string_view text, bool in_quotes)
{
    bool changed = false;
    for (size_t i = 0; i < text.size();) {
        const uint8_t byte = static_cast<uint8_t>(text[i]);
        if (byte == '\t' || (byte >= 0x20 && byte < 0x7F)) {
            if (in_quotes && (byte == '"' || byte == '\\'))
                out += '\\';
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        const size_t length = printable_sequence(text.substr(i));
        if (length > 0) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        append_escape(out, byte);
        changed = true;
        ++i;
    }
    return changed;
}

} // namespace

std::string escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    append_escaped(out, text, false);
    return out;
}

std::string quoted(std::string_view name)
{
    std::string plain;
    const bool changed = append_escaped(plain, name, false);
    if (!changed && !name.empty() && name.find_first_of(":\"\\") == std::string_view::npos)
        return plain;
    std::string out = "\"";
    append_escaped(out, name, true);
    out += '"';
    return out;
}

} // namespace terminal_text
