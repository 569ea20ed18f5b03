// Showing the invisible parts of names.
#include "tools/study_checks/visible_text.h"

#include "tools/study_checks/text_checks.h"

#include <cstdint>

namespace studycheck {

namespace {

// The code point of the well-formed UTF-8 sequence at text[i] and its
// length; length 1 and code -1 for a byte that begins none (left to the
// terminal's escaping).
std::size_t next_code(const std::string &text, std::size_t i, std::int32_t &code)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // Only the shape of a sequence is tested here, a valid lead byte followed by continuation
    // bytes; the length tells how many payload bits the lead keeps.
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2
                                       : lead >= 0xE0 && lead <= 0xEF   ? 3
                                       : lead >= 0xF0 && lead <= 0xF4   ? 4
                                                                        : 0;
    // A byte that starts no sequence, or one cut by the end of name, moves on by one with code -1,
    // so the callers' loops always advance.
    if (length == 0 || i + length > text.size()) {
        code = -1;
        return 1;
    }
    // 0x7F >> length keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    std::int32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            code = -1;
            return 1;
        }
        value = (value << 6) | (byte(i + k) & 0x3F);
    }
    code = value;
    return length;
}

bool invisible(std::int32_t code)
{
    // Above 0x9F only: C0 and C1 controls other than TAB do not count here, while the no-break
    // space, which draws as blank room, does.
    return code == '\t' || code == 0xA0 ||
           (code > 0x9F && drawn_as_box(static_cast<std::uint32_t>(code)));
}

bool blank(char c)
{
    return c == ' ' || c == '\t';
}

// Whether name holds a TAB or an invisible character.
bool holds_invisible(const std::string &name)
{
    for (std::size_t i = 0; i < name.size();) {
        std::int32_t code;
        i += next_code(name, i, code);
        if (invisible(code))
            return true;
    }
    return false;
}

} // namespace

std::string visible(const std::string &name)
{
    // A name is quoted when a space or TAB at either end, or an invisible character anywhere,
    // would not show; an empty name stays as it is.
    const bool plain = name.empty() || (!blank(name.front()) && !blank(name.back()) &&
                                        !holds_invisible(name));
    return plain ? name : "\"" + name + "\"";
}

std::string hidden_note(const std::string &name)
{
    std::size_t trailing = 0, leading = 0;
    while (trailing < name.size() && name[name.size() - 1 - trailing] == ' ')
        ++trailing;
    // leading stops where the trailing run begins, so a name of only spaces counts them all as
    // trailing: "  " gives "ends in 2 spaces".
    while (leading < name.size() - trailing && name[leading] == ' ')
        ++leading;
    std::string note;
    const auto spaces = [](std::size_t n) {
        return std::to_string(n) + (n == 1 ? " space" : " spaces");
    };
    if (leading > 0)
        note += "begins with " + spaces(leading);
    if (trailing > 0)
        note += (note.empty() ? "ends in " : " and ends in ") + spaces(trailing);
    std::string kinds;
    for (std::size_t i = 0; i < name.size();) {
        std::int32_t code;
        i += next_code(name, i, code);
        if (invisible(code)) {
            // Each kind is listed once, with the names character_name gives, and TAB spelled "a
            // TAB".
            const std::string what = code == '\t' ? "a TAB"
                                                  : character_name(static_cast<std::uint32_t>(code));
            if (kinds.find(what) == std::string::npos)
                kinds += (kinds.empty() ? "" : ", ") + what;
        }
    }
    if (!kinds.empty())
        note += (note.empty() ? "holds " : " and holds ") + kinds;
    // Empty when nothing is hidden, so the note can be appended to a message as it is.
    return note.empty() ? note : " (the name " + note + ", which the device keeps as part of it)";
}

} // namespace studycheck
