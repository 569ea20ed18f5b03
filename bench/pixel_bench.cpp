// Pixel operations on a 4096 x 4096 16-bit context, called through the
// context's slots as an application calls them: the clear against memset
// of the same bytes, and lines per pixel.
#include "bench/ratio_table.h"

#include "gx/dibfile/dibfile.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

constexpr int kSide = 4096;
constexpr double kPixels = double{kSide} * kSide;

struct CloseContext {
    void operator()(gx_dc *dc) const { gx_bmp_close(dc); }
};
using ContextPtr = std::unique_ptr<gx_dc, CloseContext>;

ContextPtr new_context(benchmark::State &state)
{
    ContextPtr dc(gx_bmp_create(kSide, kSide, 16, 0));
    if (!dc)
        state.SkipWithError("gx_bmp_create failed");
    else
        std::memset(dc->pixels, 0,
                    static_cast<size_t>(dc->stride) * kSide); // in memory before timing
    return dc;
}

constexpr gx_rgba kColour{200, 120, 40, 255};

void BM_b16_clear(benchmark::State &state)
{
    ContextPtr dc = new_context(state);
    for (auto _ : state) {
        if (!dc)
            break;
        dc->clear(dc.get(), kColour);
        benchmark::ClobberMemory();
    }
}

// The limit: memset of the same bytes.
void BM_memset_16bit_buffer(benchmark::State &state)
{
    ContextPtr dc = new_context(state);
    for (auto _ : state) {
        if (!dc)
            break;
        std::memset(dc->pixels, 0x5A, static_cast<size_t>(dc->stride) * kSide);
        benchmark::ClobberMemory();
    }
}

// Every row drawn as one full-width line.
void BM_b16_hline(benchmark::State &state)
{
    ContextPtr dc = new_context(state);
    for (auto _ : state) {
        if (!dc)
            break;
        for (int y = 0; y < kSide; ++y)
            dc->hline(dc.get(), 0, kSide - 1, y, kColour);
        benchmark::ClobberMemory();
    }
}

// Every column drawn as one full-height line.
void BM_b16_vline(benchmark::State &state)
{
    ContextPtr dc = new_context(state);
    for (auto _ : state) {
        if (!dc)
            break;
        for (int x = 0; x < kSide; ++x)
            dc->vline(dc.get(), x, 0, kSide - 1, kColour);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_b16_clear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_memset_16bit_buffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_b16_hline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_b16_vline)->Unit(benchmark::kMillisecond);

const bench::RatioRows rows({
    {"b16_clear 4096x4096 vs memset of the same bytes", "BM_b16_clear", "BM_memset_16bit_buffer",
     1.25},
    bench::Comparison("b16_hline, full rows, per pixel vs memset", "BM_b16_hline",
                      "BM_memset_16bit_buffer")
        .per(kPixels, "pixel"),
    bench::Comparison("b16_vline, full columns, per pixel vs memset", "BM_b16_vline",
                      "BM_memset_16bit_buffer")
        .per(kPixels, "pixel"),
});

} // namespace
