/*
 * Wraps malloc, calloc and realloc so a chosen allocation returns null, with each wrapper
 * forwarding to its __real_ counterpart otherwise. fail_allocation(n) arms a countdown so that the
 * nth allocation after it fails, and stop_failing disarms it and reports whether that failure
 * happened. The counter is shared by all three allocators, so the nth call of any of them is the
 * one that fails.
 */
#include "tests/gx/failing_alloc.h"

#include <cstddef>

extern "C" {
void *__real_malloc(size_t size);
void *__real_calloc(size_t count, size_t size);
void *__real_realloc(void *p, size_t size);
}

namespace {

// Only one allocation fails per arming; the countdown then sits at 0 and stays disarmed.
int countdown = 0; // allocations until the one that fails; 0: none fails
bool failed = false;

bool this_one_fails()
{
    // With n = 3, the first two calls count down to 2 and then 1 and pass; the third reaches 0 and
    // fails; later calls see 0 and pass.
    if (countdown == 0 || --countdown != 0)
        return false;
    failed = true;
    return true;
}

} // namespace

extern "C" {

void *__wrap_malloc(size_t size)
{
    return this_one_fails() ? nullptr : __real_malloc(size);
}

void *__wrap_calloc(size_t count, size_t size)
{
    return this_one_fails() ? nullptr : __real_calloc(count, size);
}

void *__wrap_realloc(void *p, size_t size)
{
    return this_one_fails() ? nullptr : __real_realloc(p, size);
}

} // extern "C"

namespace gxtest {

void fail_allocation(int n)
{
    countdown = n;
    failed = false;
}

bool stop_failing()
{
    countdown = 0;
    return failed;
}

} // namespace gxtest
