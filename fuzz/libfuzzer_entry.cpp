// The libFuzzer entry of one fuzz target; FUZZ_ENTRY names the target's
// function (fuzz/targets/fuzz_target.h).
#include "fuzz/targets/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return FUZZ_ENTRY(data, size);
}
