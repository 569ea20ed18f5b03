// topng: the largest image the library accepts (32767 x 32767, 1 bit per
// pixel, from a header-only BMP file whose pixels all read as index 0)
// written as an 8-bit RGB PNG, against libpng compressing the same rows
// ready-made: the conversion should cost next to nothing beside the PNG
// compression that bounds it. One pass takes seconds, so each case runs
// once per repetition, three times.
#include "bench/inputs.h"
#include "bench/ratio_table.h"

#include "gx/dibfile/dibfile.h"
#include "tools/context_png/context_png.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSide = GX_MAX_DIMENSION;

void put(std::vector<uint8_t> &out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The 62 bytes of a 1-bit BMP file with a black and white palette and no
// pixel data.
const std::string &largest_bmp()
{
    static const std::string path = [] {
        const std::string p = bench::scratch_dir() + "largest-1bit.bmp";
        const uint32_t stride = (kSide + 31) / 32 * 4;
        std::vector<uint8_t> file = {'B', 'M'};
        put(file, 62, 4);
        put(file, 0, 4);
        put(file, 62, 4);
        put(file, 40, 4);
        put(file, kSide, 4);
        put(file, kSide, 4);
        put(file, 1, 2);
        put(file, 1, 2);
        put(file, 0, 4);
        put(file, stride * kSide, 4);
        put(file, 0, 8);
        put(file, 2, 4);
        put(file, 0, 4);
        put(file, 0, 4);          // black
        put(file, 0x00FFFFFF, 4); // white
        FILE *f = std::fopen(p.c_str(), "wb");
        if (f == nullptr || std::fwrite(file.data(), 1, file.size(), f) != file.size())
            std::abort();
        std::fclose(f);
        return p;
    }();
    return path;
}

std::string output_path()
{
    return bench::scratch_dir() + "largest.png";
}

void BM_topng_largest_1bit(benchmark::State &state)
{
    const std::string &bmp = largest_bmp();
    for (auto _ : state) {
        gx_dc *dc = gx_bmp_open(bmp.c_str());
        if (dc == nullptr || context_write_png(dc, output_path().c_str()) != 0) {
            state.SkipWithError("topng failed");
            gx_bmp_close(dc);
            break;
        }
        gx_bmp_close(dc);
    }
    std::remove(output_path().c_str());
}

// libpng alone: the same black rows, the same settings as context_png.
void BM_topng_largest_libpng_only(benchmark::State &state)
{
    const std::vector<png_byte> row(3 * static_cast<size_t>(kSide), 0);
    for (auto _ : state) {
        FILE *file = std::fopen(output_path().c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, file);
        png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_write_info(png, info);
        for (int y = 0; y < kSide; ++y)
            png_write_row(png, const_cast<png_bytep>(row.data()));
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
    }
    std::remove(output_path().c_str());
}

} // namespace

BENCHMARK(BM_topng_largest_1bit)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_topng_largest_libpng_only)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

static bench::RatioRows topng_rows({
    {"topng 32767x32767 1-bit: gx_bmp_open + context_write_png vs libpng writing the rows",
     "BM_topng_largest_1bit/iterations:1/repeats:3",
     "BM_topng_largest_libpng_only/iterations:1/repeats:3", 1.10},
});
