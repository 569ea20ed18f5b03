// UTF-8 and glyph checks of drawn text; glyphs through the device's glyph
// cache with the page font.
#include "tools/studycheck/check/text_checks.h"

#include "gx/core/font_cache.h"
#include "gx/core/text_codec.h"
#include "gx/glyphtext/glyphtext.h"

#include <cstdint>
#include <cstdio>

namespace studycheck {

namespace {

// Length of the well-formed UTF-8 sequence at text[i] (RFC 3629: no
// overlong forms, no surrogates, nothing above U+10FFFF), 0 when there is
// none; its code point in *code.
std::size_t sequence_at(const std::string &text, std::size_t i, std::uint32_t *code)
{
    // Bytes are read as unsigned so that comparisons against 0x80 and the other lead ranges work
    // whatever the signedness of char.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        *code = lead;
        return 1;
    }
    std::size_t length;
    std::uint32_t value, minimum;
    // Leads 0x80 to 0xC1 and 0xF5 to 0xFF fall through to the last branch and give 0; each mask
    // keeps only the lead's payload bits, e.g. 0xE2 leaves 0x02.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, value = lead & 0x1F, minimum = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, value = lead & 0x0F, minimum = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, value = lead & 0x07, minimum = 0x10000;
    else
        return 0;
    // A sequence cut short by the end of the text counts as ill-formed instead of reading past it.
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        // Each continuation adds six bits: E2 82 AC gives 0x02, then 0x82, then 0x20AC, which
        // passes the 0x800 minimum as U+20AC.
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    // The minimum rejects overlong forms such as E0 80 80, which decodes to 0, below 0x800.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *code = value;
    return length;
}

std::string code_name(std::uint32_t code)
{
    char name[16];
    // %04X pads to four digits but prints more when needed: 0x1F600 gives "U+1F600".
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
    return name;
}

} // namespace

std::size_t utf8_error_at(const std::string &text)
{
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t code = 0;
        const std::size_t length = sequence_at(text, i, &code);
        // The returned position is the 0-based offset of the lead byte of the first bad sequence.
        if (length == 0)
            return i;
        i += length;
    }
    return std::string::npos;
}

std::vector<std::string> text_problems(const std::string &text, bool encoding_told)
{
    std::vector<std::string> problems;
    std::string beyond, missing;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t code = 0;
        const std::size_t length = sequence_at(text, i, &code);
        if (length == 0) {
            // Nothing has been pushed to problems yet, so this returns an empty list, and
            // characters already gathered in beyond and missing are not reported.
            if (encoding_told)
                return problems;
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text[i]));
            // The byte is counted from 1 here, so a bad first byte reads "byte 1".
            problems.push_back("is not valid UTF-8 at byte " + std::to_string(i + 1) + " (" + byte +
                               "): the device shows U+FFFD there");
            return problems;
        }
        // A control character is named by its code alone.
        const std::string character =
            code < 0x20 || code == 0x7F ? std::string() : " " + text.substr(i, length);
        // The leading space separates entries in the joined lists and lets find see whether a
        // character is already listed, so each is named once.
        const std::string entry = " " + code_name(code) + character;
        i += length;
        // Codes above 0xFFFF skip the glyph lookup, which takes a 16-bit code.
        if (code > 0xFFFF) {
            if (beyond.find(entry) == std::string::npos)
                beyond += entry;
            continue;
        }
        FontGlyph glyph;
        // A return of 0 from ReadFontOfCode is taken as no glyph; with no font file open, no
        // glyphs are looked at.
        if (gx_fontfile != nullptr &&
            ReadFontOfCode(&gx_fontcache, gx_fontfile, static_cast<std::uint16_t>(code), &glyph) ==
                0 &&
            missing.find(entry) == std::string::npos)
            missing += entry;
    }
    if (!beyond.empty())
        problems.push_back("has characters beyond U+FFFF, which the device's 16-bit codes cannot "
                           "hold (it shows U+FFFD):" +
                           beyond);
    if (!missing.empty())
        problems.push_back("has characters the page font has no glyph for:" + missing);
    return problems;
}

} // namespace studycheck
