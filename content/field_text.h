// Internal to quizdeck: storing value texts into the fixed-size fields of the
// study records.
#ifndef CONTENT_FIELD_TEXT_H
#define CONTENT_FIELD_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quizdeck {

// Copies text into a field of `size` bytes, cut to size - 1 bytes so that its
// NUL always fits.
void copy_text(char *field, std::size_t size, std::string_view text);

template <std::size_t N>
void copy_text(char (&field)[N], std::string_view text)
{
    copy_text(field, N, text);
}

// The number at the start of text, read as by strtol in base 10 (leading
// white space and a sign accepted, 0 without digits) and held within the
// signed 32-bit range.
std::int32_t decimal_value(std::string_view text);

} // namespace quizdeck

#endif // CONTENT_FIELD_TEXT_H
