// text_field.h - the check that a record's text field ends inside it.
#ifndef FUZZ_TARGETS_TEXT_FIELD_H
#define FUZZ_TARGETS_TEXT_FIELD_H

#include "fuzz/targets/fuzz_target.h"

#include <cstring>

namespace fuzz {

template <size_t N>
void check_terminated(const char (&field)[N], const char *what)
{
    check(std::memchr(field, '\0', N) != nullptr, what);
}

} // namespace fuzz

#endif // FUZZ_TARGETS_TEXT_FIELD_H
