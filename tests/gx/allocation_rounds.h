// allocation_rounds.h - a graphics call run once with each of its
// allocations failed in turn (through failing_alloc), the first, the second,
// ..., until it no longer needs the failing one and succeeds.
#ifndef TESTS_GX_ALLOCATION_ROUNDS_H
#define TESTS_GX_ALLOCATION_ROUNDS_H

#include "gx/core/gx_core.h"
#include "tests/support/failing_alloc.h"
#include "tests/gx/test_files.h"

#include <gtest/gtest.h>

#include <functional>

namespace gxtest {

// Each failed round must give null with GX_ERR_NO_MEMORY and leave no file
// open; release(result) follows every round (it must ignore null), so the
// sanitizer build reports whatever a failure leaked. Returns how many
// allocations the call makes when none fails (-1, with a test failure, when
// it never succeeds).
template <typename T>
int fail_each_allocation(const std::function<T *()> &call, void (*release)(T *))
{
    for (int n = 1; n < 100; ++n) {
        SCOPED_TRACE(::testing::Message() << "allocation " << n << " fails");
        const int descriptors = open_descriptor_count();
        gx_error_code = GX_OK;
        failing_alloc::fail_allocation(n);
        T *made = call();
        const bool failed = failing_alloc::stop_failing();
        EXPECT_EQ(open_descriptor_count(), descriptors);
        if (!failed) {
            EXPECT_NE(made, nullptr) << "error " << gx_error_code;
            release(made);
            return n - 1;
        }
        EXPECT_EQ(made, nullptr) << "a failed allocation went unnoticed";
        EXPECT_EQ(gx_error_code, GX_ERR_NO_MEMORY);
        release(made);
    }
    ADD_FAILURE() << "the call never succeeded";
    return -1;
}

} // namespace gxtest

#endif // TESTS_GX_ALLOCATION_ROUNDS_H
