// UTF-8 and glyph checks of drawn text; glyphs through the device's glyph
// cache with the page font.
#include "tools/study_checks/text_checks.h"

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
    // Reads text[k] as unsigned, so lead bytes at or above 0x80 compare as the ranges below
    // expect; the callers' loops keep i inside text.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        *code = lead;
        return 1;
    }
    std::size_t length;
    std::uint32_t value, minimum;
    // The lead byte chooses the length, the payload bits it keeps and the smallest code that
    // length may hold; 0x80 to 0xC1 and 0xF5 upward start no sequence. Example: C3 A9 has lead
    // 0xC3, giving length 2 and value 0x03, then (0x03 << 6) | 0x29 gives 0xE9.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, value = lead & 0x1F, minimum = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, value = lead & 0x0F, minimum = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, value = lead & 0x07, minimum = 0x10000;
    else
        return 0;
    // A sequence cut by the end of text is ill-formed, and this test keeps the loop below from
    // reading past the string.
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms fall below minimum: E0 80 80 decodes to 0, but a three-byte sequence needs
    // 0x800. F4 90 80 80 gives 0x110000, over the top, and ED A0 80 gives 0xD800, a surrogate.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *code = value;
    return length;
}

std::string code_name(std::uint32_t code)
{
    char name[16];
    // %04X pads to four hex digits and grows past them, so 0x7 reads U+0007 and 0x1F600 reads
    // U+1F600; 16 bytes hold the longest.
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
    return name;
}

} // namespace

bool drawn_as_box(std::uint32_t code)
{
    // The ranges are whole blocks, so some codes in them, such as U+2061, have no entry in
    // character_name and are named in the bare U+ form.
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0xAD ||
           (code >= 0x200B && code <= 0x200F) || (code >= 0x2028 && code <= 0x202E) ||
           (code >= 0x2060 && code <= 0x206F) || code == 0xFEFF ||
           (code >= 0xFFF9 && code <= 0xFFFB);
}

std::string character_name(std::uint32_t code)
{
    struct Named {
        std::uint32_t code;
        const char *name;
    };
    static const Named kNames[] = {
        {0x09, "TAB"},
        {0x0A, "LF"},
        {0x0D, "CR"},
        {0x1B, "ESC"},
        {0x7F, "DEL"},
        {0xA0, "U+00A0 (no-break space)"},
        {0xAD, "U+00AD (soft hyphen)"},
        {0x200B, "U+200B (zero-width space)"},
        {0x200C, "U+200C (zero-width non-joiner)"},
        {0x200D, "U+200D (zero-width joiner)"},
        {0x200E, "U+200E (left-to-right mark)"},
        {0x200F, "U+200F (right-to-left mark)"},
        {0x2028, "U+2028 (line separator)"},
        {0x2029, "U+2029 (paragraph separator)"},
        {0x202E, "U+202E (right-to-left override)"},
        {0x2060, "U+2060 (word joiner)"},
        {0xFEFF, "U+FEFF (zero-width no-break space, a byte order mark)"},
    };
    // A linear search over the short table; a code not in it, such as 0x07, gets the bare form
    // U+0007.
    for (const Named &n : kNames)
        if (n.code == code)
            return n.name;
    return code_name(code);
}

std::size_t utf8_error_at(const std::string &text)
{
    // i moves on by each sequence's whole length, so the index returned is the start of the first
    // ill-formed sequence, never a continuation byte inside a good one.
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t code = 0;
        const std::size_t length = sequence_at(text, i, &code);
        if (length == 0)
            return i;
        i += length;
    }
    return std::string::npos;
}

std::vector<std::string> text_problems(const std::string &text, bool encoding_told,
                                       std::uint64_t column)
{
    std::vector<std::string> problems;
    std::string beyond, missing, boxes;
    std::uint64_t first_box = 0, first_missing = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t code = 0;
        const std::size_t length = sequence_at(text, i, &code);
        // The first ill-formed byte ends the scan: nothing past it is judged, and the boxes or
        // missing glyphs found before it are dropped, since problems is only filled after the
        // loop.
        if (length == 0) {
            if (encoding_told)
                return problems;
            char byte[8];
            // The byte is shown in hex and its position counted from 1, matching how the column is
            // counted for the author.
            std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text[i]));
            problems.push_back("is not valid UTF-8 at byte " + std::to_string(i + 1) + " (" + byte +
                               "): the device shows U+FFFD there");
            return problems;
        }
        // A control character is named by its code alone.
        const std::string character =
            code < 0x20 || code == 0x7F ? std::string() : " " + text.substr(i, length);
        const std::string entry = " " + code_name(code) + character;
        const std::size_t at = i;
        i += length;
        if (drawn_as_box(code)) {
            const std::string name = " " + character_name(code);
            if (boxes.empty())
                first_box = at;
            // Each kind of box is named once; every name carries its own leading space, so the
            // list reads " TAB, ESC".
            if (boxes.find(name) == std::string::npos)
                boxes += (boxes.empty() ? "" : ",") + name;
            continue;
        }
        // Tested after the boxes, so the glyph lookup below only sees codes that fit its 16-bit
        // argument.
        if (code > 0xFFFF) {
            if (beyond.find(entry) == std::string::npos)
                beyond += entry;
            continue;
        }
        FontGlyph glyph;
        // A result of 0 from the glyph cache is taken as no glyph; with no current font file the
        // glyph check is skipped and only boxes and codes above U+FFFF are reported.
        if (gx_fontfile != nullptr &&
            ReadFontOfCode(&gx_fontcache, gx_fontfile, static_cast<std::uint16_t>(code), &glyph) ==
                0 &&
            missing.find(entry) == std::string::npos) {
            if (missing.empty())
                first_missing = at;
            missing += entry;
        }
    }
    // column is 1-based and at is a 0-based byte offset, so column 5 with the first box at offset
    // 2 reports column 7; column 0 gives no position at all.
    const auto where = [column](std::size_t at) {
        return column == 0 ? std::string()
                           : " (the first at column " + std::to_string(column + at) + ")";
    };
    if (!boxes.empty())
        problems.push_back("has characters the device draws as boxes:" + boxes + where(first_box) +
                           "; delete them (type a plain space where one is meant)");
    if (!beyond.empty())
        problems.push_back("has characters beyond U+FFFF, which the device's 16-bit codes cannot "
                           "hold (it shows U+FFFD):" +
                           beyond);
    if (!missing.empty())
        problems.push_back("has characters the page font has no glyph for:" + missing +
                           where(first_missing));
    return problems;
}

} // namespace studycheck
