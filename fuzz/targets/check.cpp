// The check that ends a fuzz run when a reader breaks its promises.
#include "fuzz/targets/fuzz_target.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {

void check(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

} // namespace fuzz
