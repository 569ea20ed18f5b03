// failing_alloc.h - making one allocation fail on purpose.
//
// A test program that links the library failing_alloc is linked with --wrap
// for malloc, calloc and realloc, so the calls made by the code linked into
// it (the project's static libraries and the test itself) go through
// wrappers here. Calls made inside a shared library (the C library's fopen
// buffer, libjpeg's and libpng's own allocations) are not affected.
#ifndef TESTS_SUPPORT_FAILING_ALLOC_H
#define TESTS_SUPPORT_FAILING_ALLOC_H

#include <cstddef>

namespace failing_alloc {

// The n-th allocation from now on (1: the next one) returns null; the ones
// after it succeed again.
void fail_allocation(int n);

// Stops a failure that has not happened yet; tells whether it happened.
bool stop_failing();

// Runs call with the n-th allocation it makes failing (1: the first); tells
// whether call got that far.
template <typename Call>
bool run_failing(int n, Call call)
{
    fail_allocation(n);
    call();
    return stop_failing();
}

// The largest number of bytes one allocation asked for since the last
// forget_largest_request(), granted or not: shows that a call refused an
// absurd size before asking for it.
size_t largest_request();
void forget_largest_request();

} // namespace failing_alloc

#endif // TESTS_SUPPORT_FAILING_ALLOC_H
