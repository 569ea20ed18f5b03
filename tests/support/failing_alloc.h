// failing_alloc.h - making one allocation fail on purpose.
//
// The test program is linked with --wrap for malloc, calloc and realloc, so
// the calls made by the code linked into it (the dibfile module above all)
// go through wrappers here. Calls made inside the C library itself (fopen's
// own buffer, for example) are not affected.
#ifndef TESTS_SUPPORT_FAILING_ALLOC_H
#define TESTS_SUPPORT_FAILING_ALLOC_H

#include <cstddef>

namespace gxtest {

// The n-th allocation from now on (1: the next one) returns null; the ones
// after it succeed again.
void fail_allocation(int n);

// Stops a failure that has not happened yet; tells whether it happened.
bool stop_failing();

// The largest number of bytes one allocation asked for since the last
// forget_largest_request(), granted or not: shows that a call refused an
// absurd size before asking for it.
size_t largest_request();
void forget_largest_request();

} // namespace gxtest

#endif // TESTS_SUPPORT_FAILING_ALLOC_H
