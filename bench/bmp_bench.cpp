// Loading BMP files: gx_bmp_open against a bare read of the same file (the
// limit), stb_image and SDL2; run-length files also against decoding the
// same codes already in memory.
#include "bench/inputs.h"
#include "bench/ratio_table.h"

#include "gx/dibfile/dibfile.h"
#include "gx/dibfile/dibfile_internal.h"

#include <SDL.h>
#include <stb_image.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// Each iteration opens and closes one device context. DoNotOptimize on its pixels keeps the decode
// from being dropped as unused. The first failed open marks the case skipped and ends the loop, so
// a broken file gives no timing at all rather than a fast one.
void load_with_gx(benchmark::State &state, const std::string &path)
{
    for (auto _ : state) {
        gx_dc *dc = gx_bmp_open(path.c_str());
        if (dc == nullptr) {
            state.SkipWithError("gx_bmp_open failed");
            break;
        }
        benchmark::DoNotOptimize(dc->pixels);
        gx_bmp_close(dc);
    }
}

// Same shape as load_with_gx, with an SDL surface in place of the device context, so the two
// loaders are timed over identical loop work.
void load_with_sdl(benchmark::State &state, const std::string &path)
{
    for (auto _ : state) {
        SDL_Surface *surface = SDL_LoadBMP(path.c_str());
        if (surface == nullptr) {
            state.SkipWithError("SDL_LoadBMP failed");
            break;
        }
        benchmark::DoNotOptimize(surface->pixels);
        SDL_FreeSurface(surface);
    }
}

void BM_bmp24_gx_bmp_open(benchmark::State &state)
{
    load_with_gx(state, bench::bmp24_file());
}

// The limit: the whole file into a new buffer with one fread.
void BM_bmp24_fread(benchmark::State &state)
{
    const std::string &path = bench::bmp24_file();
    // The size is read once, outside the loop, so the timed part is only the open, the allocation
    // and the single read.
    const size_t size = std::filesystem::file_size(path);
    for (auto _ : state) {
        FILE *file = std::fopen(path.c_str(), "rb");
        auto *buffer = static_cast<uint8_t *>(std::malloc(size));
        // A short read counts as a failure, just as a missing file or a failed allocation does.
        if (file == nullptr || buffer == nullptr || std::fread(buffer, 1, size, file) != size) {
            state.SkipWithError("bare read failed");
            break;
        }
        benchmark::DoNotOptimize(buffer);
        std::fclose(file);
        std::free(buffer);
    }
}

void BM_bmp24_stbi_load(benchmark::State &state)
{
    const std::string &path = bench::bmp24_file();
    for (auto _ : state) {
        int width = 0, height = 0, channels = 0;
        // The last argument 0 asks stb_image to keep the file's own channel count, so it does no
        // conversion that the other loaders skip.
        stbi_uc *pixels = stbi_load(path.c_str(), &width, &height, &channels, 0);
        if (pixels == nullptr) {
            state.SkipWithError("stbi_load failed");
            break;
        }
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}

void BM_bmp24_SDL_LoadBMP(benchmark::State &state)
{
    load_with_sdl(state, bench::bmp24_file());
}

void BM_rle8_gx_bmp_open(benchmark::State &state)
{
    load_with_gx(state, bench::rle8_file());
}

// The run-length picture must read the same through both loaders, or the
// comparison would be of different work.
bool same_picture_as_sdl(const std::string &path)
{
    gx_dc *dc = gx_bmp_open(path.c_str());
    SDL_Surface *surface = SDL_LoadBMP(path.c_str());
    // The row loop below is entered only when both loaders succeeded, agree on the size and SDL
    // holds one byte per pixel, so dc and surface are dereferenced only when both are non-null.
    bool same = dc != nullptr && surface != nullptr && surface->w == dc->width &&
                surface->h == dc->height && surface->format->BytesPerPixel == 1;
    for (int y = 0; same && y < dc->height; ++y) {
        const auto *sdl_row = static_cast<const uint8_t *>(surface->pixels) + y * surface->pitch;
        // SDL's row y is paired with gx row height-1-y. For a height of 4096, SDL row 0 meets gx
        // row 4095. Only width bytes are compared, so stride and pitch padding never count.
        const uint8_t *gx_row = dc->pixels + static_cast<size_t>(dc->height - 1 - y) * dc->stride;
        same = std::memcmp(sdl_row, gx_row, static_cast<size_t>(dc->width)) == 0;
    }
    gx_bmp_close(dc);
    SDL_FreeSurface(surface);
    return same;
}

void BM_rle8_SDL_LoadBMP(benchmark::State &state)
{
    // Being static, the check runs once per process, not once per repetition.
    static const bool same = same_picture_as_sdl(bench::rle8_file());
    if (!same) {
        state.SkipWithError("SDL2 and gx_bmp_open read the run-length picture differently");
        // Once the case is skipped this loop runs no iteration. The case still ends through the
        // state loop, as the others do.
        for (auto _ : state) {
        }
        return;
    }
    load_with_sdl(state, bench::rle8_file());
}

// The codes already in memory, decoded into a new zeroed buffer as the
// reader does: what loading costs without the file.
void BM_rle8_decode_in_memory(benchmark::State &state)
{
    const std::vector<uint8_t> file = bench::read_file(bench::rle8_file());
    uint32_t data_offset = 0, data_size = 0;
    // These are the BMP header's pixel data offset (byte 10) and image size (byte 34), read as
    // 32-bit values.
    std::memcpy(&data_offset, &file[10], 4);
    std::memcpy(&data_size, &file[34], 4);
    const uint8_t *codes = file.data() + data_offset;
    // The stride equals the side: one byte per pixel and no row padding. For the 4096x4096 picture
    // named in the rows below, each buffer is 16 MiB.
    const int32_t side = bench::kBmpSide, stride = side;
    for (auto _ : state) {
        // The buffer is zeroed because run-length codes may skip pixels (end of line, delta), and
        // those must read as zero, as in the reader.
        auto *pixels = static_cast<uint8_t *>(std::calloc(static_cast<size_t>(stride) * side, 1));
        dibfile::rle8_decode(codes, data_size, pixels, side, side, stride);
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
}

BENCHMARK(BM_bmp24_gx_bmp_open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bmp24_fread)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bmp24_stbi_load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bmp24_SDL_LoadBMP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rle8_gx_bmp_open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rle8_SDL_LoadBMP)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_rle8_decode_in_memory)->Unit(benchmark::kMillisecond);

// The case names carry no suffix, since these cases set no iterations or repetitions of their own.
const bench::RatioRows rows({
    {"BMP 24-bit 4096x4096: gx_bmp_open vs bare fread", "BM_bmp24_gx_bmp_open", "BM_bmp24_fread",
     1.10},
    {"BMP 24-bit 4096x4096: gx_bmp_open vs stbi_load", "BM_bmp24_gx_bmp_open",
     "BM_bmp24_stbi_load"},
    {"BMP 24-bit 4096x4096: gx_bmp_open vs SDL_LoadBMP", "BM_bmp24_gx_bmp_open",
     "BM_bmp24_SDL_LoadBMP"},
    {"stbi_load vs bare fread", "BM_bmp24_stbi_load", "BM_bmp24_fread"},
    {"SDL_LoadBMP vs bare fread", "BM_bmp24_SDL_LoadBMP", "BM_bmp24_fread"},
    {"RLE8 4096x4096: gx_bmp_open vs SDL_LoadBMP", "BM_rle8_gx_bmp_open", "BM_rle8_SDL_LoadBMP",
     0.20},
    {"RLE8 4096x4096: gx_bmp_open vs decoding in memory", "BM_rle8_gx_bmp_open",
     "BM_rle8_decode_in_memory"},
    {"SDL_LoadBMP RLE8 vs decoding in memory", "BM_rle8_SDL_LoadBMP", "BM_rle8_decode_in_memory"},
});

} // namespace
