// fresh_memory.h - loading into new memory, whatever ran before.
//
// A benchmark that allocates an image buffer gets either fresh pages (which
// fault in as they are first written) or pages that an earlier benchmark of
// the run freed and left in the heap (already mapped): two speeds that
// differ severalfold, picked by what happened to run before. Each load is
// therefore timed after the heap has handed its free memory back to the
// system, so every sample measures the usual case of a program's big load:
// new memory, page faults included.
#ifndef BENCH_FRESH_MEMORY_H
#define BENCH_FRESH_MEMORY_H

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace bench {

// Call at the top of each timed iteration.
inline void start_with_fresh_memory(benchmark::State &state)
{
    state.PauseTiming();
    malloc_trim(0);
    state.ResumeTiming();
}

} // namespace bench

#endif // BENCH_FRESH_MEMORY_H
