// failing_alloc.cpp - the malloc, calloc and realloc wrappers and their countdown.
#include "tests/support/failing_alloc.h"

#include <cstddef>
#include <cstdint>

extern "C" {
void *__real_malloc(size_t size);
void *__real_calloc(size_t count, size_t size);
void *__real_realloc(void *p, size_t size);
}

namespace {

int countdown = 0; // allocations until the one that fails; 0: none fails
bool failed = false;
size_t largest = 0;

bool this_one_fails(size_t size)
{
    if (size > largest)
        largest = size;
    if (countdown == 0 || --countdown != 0)
        return false;
    failed = true;
    return true;
}

} // namespace

extern "C" {

void *__wrap_malloc(size_t size)
{
    return this_one_fails(size) ? nullptr : __real_malloc(size);
}

void *__wrap_calloc(size_t count, size_t size)
{
    // count * size cannot be asked for when it overflows; calloc refuses it.
    const size_t total = size != 0 && count > SIZE_MAX / size ? SIZE_MAX : count * size;
    return this_one_fails(total) ? nullptr : __real_calloc(count, size);
}

void *__wrap_realloc(void *p, size_t size)
{
    return this_one_fails(size) ? nullptr : __real_realloc(p, size);
}

} // extern "C"

namespace failing_alloc {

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

size_t largest_request()
{
    return largest;
}

void forget_largest_request()
{
    largest = 0;
}

} // namespace failing_alloc
