// Finding what gx_text_out cannot draw of a text as it was given.
#include "tools/gxtool/text_losses.h"

#include "gx/core/font_cache.h"
#include "gx/glyphtext/glyph_walk.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace gxtool {

namespace {

constexpr std::size_t kListed = 8; // characters named in a warning; the rest counted

// C0 controls (below 0x20), DEL and the C1 range 0x80 to 0x9F.
bool is_control(uint16_t code)
{
    return code < 0x20 || (code >= 0x7F && code < 0xA0);
}

// A linear search that keeps codes in the order they first appear.
void add_distinct(std::vector<uint16_t> &codes, uint16_t code)
{
    if (std::find(codes.begin(), codes.end(), code) == codes.end())
        codes.push_back(code);
}

// UTF-8 of a code below 0x10000.
std::string utf8(uint16_t code)
{
    // Only one- to three-byte forms are needed because codes are 16 bits. For example, 0xD55C
    // gives ED 95 9C.
    std::string s;
    if (code < 0x80) {
        s += static_cast<char>(code);
    } else if (code < 0x800) {
        s += static_cast<char>(0xC0 | code >> 6);
        s += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | code >> 12);
        s += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (code & 0x3F));
    }
    return s;
}

// "U+D55C 한, U+AE00 글" (controls without the character), then "and N
// more" past kListed.
std::string listed(const std::vector<uint16_t> &codes, bool show)
{
    std::string text;
    for (std::size_t i = 0; i < codes.size() && i < kListed; ++i) {
        char name[16];
        // %04X pads to four hex digits, so a tab is listed as U+0009.
        std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codes[i]));
        // Controls are listed with show false so the raw control byte never lands in the warning
        // text.
        text += (i == 0 ? "" : ", ") + std::string(name) + (show ? " " + utf8(codes[i]) : "");
    }
    // With 10 distinct codes, 8 are named and " and 2 more" follows.
    if (codes.size() > kListed)
        text += " and " + std::to_string(codes.size() - kListed) + " more";
    return text;
}

std::string characters(int n)
{
    return std::to_string(n) + (n == 1 ? " character" : " characters");
}

} // namespace

TextLosses find_text_losses(const char *text)
{
    TextLosses losses;
    // text must be NUL-terminated. Only the first GX_TEXT_MAX_BYTES bytes are read; the rest is
    // counted as unread.
    const std::size_t length = std::strlen(text);
    if (length > GX_TEXT_MAX_BYTES)
        losses.bytes_unread = length - GX_TEXT_MAX_BYTES;
    // U+FFFD written as such in the text (EF BF BD) is no replacement.
    int written_fffd = 0;
    const std::size_t read = std::min<std::size_t>(length, GX_TEXT_MAX_BYTES);
    // Counts literal EF BF BD sequences within the bytes that are read. The three-byte check keeps
    // memcmp inside that range. For example, "a\xEF\xBF\xBD" gives written_fffd 1.
    for (const char *at = text; (at = static_cast<const char *>(
                                     std::memchr(at, '\xEF', read - static_cast<std::size_t>(at - text)))) !=
                                nullptr;
         ++at)
        if (read - static_cast<std::size_t>(at - text) >= 3 && std::memcmp(at, "\xEF\xBF\xBD", 3) == 0)
            ++written_fffd;
    int fffd = 0;
    // The codes come zero-terminated from the same decoding the glyph walk uses, so a U+FFFD here
    // may be written text or a replacement.
    for (const uint16_t *code = glyphtext::text_codes(text); *code != 0; ++code) {
        if (*code == 0xFFFD)
            ++fffd;
        FontGlyph glyph;
        // The font is asked about every code, controls included, since a control's glyph decides
        // whether it is drawn or left out.
        const bool has_glyph = ReadFontOfCode(&gx_fontcache, gx_fontfile, *code, &glyph) != 0;
        if (is_control(*code)) {
            ++losses.control_count;
            add_distinct(losses.controls, *code);
            // True once any control code has a glyph, even if others do not.
            losses.controls_drawn = losses.controls_drawn || has_glyph;
        } else if (!has_glyph) {
            ++losses.missing_count;
            add_distinct(losses.missing, *code);
        }
    }
    // Replacements are the decoded U+FFFD codes minus the ones written as such, clamped at zero.
    losses.replaced = fffd > written_fffd ? fffd - written_fffd : 0;
    return losses;
}

std::vector<std::string> character_warnings(const TextLosses &losses)
{
    std::vector<std::string> warnings;
    // Warnings come in a fixed order: missing glyphs, controls, replacements, then unread bytes.
    if (losses.missing_count > 0)
        warnings.push_back("the font has no glyph for " + characters(losses.missing_count) +
                           " of the text, which are left out: " + listed(losses.missing, true));
    // Singular or plural follows control_count, which counts every occurrence, not the distinct
    // codes listed.
    if (losses.control_count > 0)
        warnings.push_back("the text holds " + characters(losses.control_count) +
                           " of control (" + listed(losses.controls, false) +
                           "), which text draws no line break or tab for: " +
                           (losses.controls_drawn
                                ? (losses.control_count == 1 ? "the font's glyph for it is drawn"
                                                             : "the font's glyph for them is drawn")
                                : (losses.control_count == 1 ? "it is left out"
                                                             : "they are left out")));
    if (losses.replaced > 0)
        warnings.push_back(characters(losses.replaced) +
                           " of the text (above U+FFFF, or bytes that are no UTF-8) become "
                           "U+FFFD, the replacement character, as the device's text codec makes "
                           "them");
    if (losses.bytes_unread > 0)
        warnings.push_back("only the first " + std::to_string(GX_TEXT_MAX_BYTES) +
                           " bytes of the text are drawn; the " +
                           std::to_string(losses.bytes_unread) + " after them are left out");
    return warnings;
}

std::string cut_warning(const TextExtent &extent, int width, int height)
{
    // Extents are half-open, so a difference is a size: left -1 and right 9 need 10 columns.
    const int64_t needed_width = extent.right - extent.left;
    const int64_t needed_height = extent.bottom - extent.top;
    // Returns an empty string when both sizes fit.
    if (needed_width <= width && needed_height <= height)
        return "";
    std::string cut;
    // The text is drawn from the top left, so any excess is lost at the right and the bottom.
    if (needed_width > width)
        cut = std::to_string(needed_width - width) + " columns at the right";
    if (needed_height > height)
        cut += (cut.empty() ? "" : " and ") + std::to_string(needed_height - height) +
               " rows at the bottom";
    return "the text needs " + std::to_string(needed_width) + " x " +
           std::to_string(needed_height) + " pixels, and the size given, " +
           std::to_string(width) + " x " + std::to_string(height) + ", cuts off " + cut;
}

} // namespace gxtool
