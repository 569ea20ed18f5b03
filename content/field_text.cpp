// Value texts into record fields: bounded copies and decimal numbers.
#include "content/field_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace quizdeck {

void copy_text(char *field, std::size_t size, std::string_view text)
{
    if (size == 0)
        return;
    std::size_t length = std::min(text.size(), size - 1);
    if (length > 0) // an empty view may have no data pointer at all
        std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

std::int32_t decimal_value(std::string_view text)
{
    // strtol needs a terminated string. Values come from lines of at most
    // 127 bytes and index texts of at most 15, so the buffer holds them all.
    char digits[128];
    copy_text(digits, text);
    long value = std::strtol(digits, nullptr, 10);
    value = std::clamp<long>(value, std::numeric_limits<std::int32_t>::min(),
                             std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(value);
}

} // namespace quizdeck
