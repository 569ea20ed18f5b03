// Loading JPEG files: gx_jpg_open against libjpeg's own decode of the same
// file with the same settings (colour quantised to 128 colours with the
// library's default quantiser and dithering; gray as it is), straight into
// one image buffer: the floor that any reader on libjpeg stands on.
#include "bench/inputs.h"
#include "bench/ratio_table.h"

#include "gx/photofile/photofile.h"

#include <jpeglib.h>

#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

namespace {

struct JumpOnError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jump_on_error(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JumpOnError *>(cinfo->err)->jump, 1);
}

// Decodes path as gx_jpg_open asks libjpeg to; false on any failure. No
// C++ object lives in this frame, so the long jump skips no destructor.
bool decode_with_libjpeg(const char *path)
{
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    jpeg_decompress_struct cinfo;
    JumpOnError error;
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jump_on_error;
    JSAMPLE *volatile image = nullptr;
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        std::fclose(file);
        std::free(image);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, file);
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.jpeg_color_space != JCS_GRAYSCALE) {
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = 128;
    }
    jpeg_start_decompress(&cinfo);
    const size_t row_bytes = size_t{cinfo.output_width} * cinfo.output_components;
    image = static_cast<JSAMPLE *>(std::malloc(row_bytes * cinfo.output_height));
    if (image == nullptr)
        std::longjmp(error.jump, 1);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image + row_bytes * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    benchmark::DoNotOptimize(image);
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(file);
    std::free(image);
    return true;
}

void load_with_gx(benchmark::State &state, const std::string &path)
{
    for (auto _ : state) {
        gx_dc *dc = gx_jpg_open(path.c_str());
        if (dc == nullptr) {
            state.SkipWithError("gx_jpg_open failed");
            break;
        }
        benchmark::DoNotOptimize(dc->pixels);
        gx_jpg_close(dc);
    }
}

void load_with_libjpeg(benchmark::State &state, const std::string &path)
{
    for (auto _ : state) {
        if (!decode_with_libjpeg(path.c_str())) {
            state.SkipWithError("libjpeg could not decode the file");
            break;
        }
    }
}

void BM_jpeg_colour_gx_jpg_open(benchmark::State &state)
{
    load_with_gx(state, bench::jpeg_colour_file());
}
void BM_jpeg_colour_libjpeg(benchmark::State &state)
{
    load_with_libjpeg(state, bench::jpeg_colour_file());
}
void BM_jpeg_gray_gx_jpg_open(benchmark::State &state)
{
    load_with_gx(state, bench::jpeg_gray_file());
}
void BM_jpeg_gray_libjpeg(benchmark::State &state)
{
    load_with_libjpeg(state, bench::jpeg_gray_file());
}

BENCHMARK(BM_jpeg_colour_gx_jpg_open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_jpeg_colour_libjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_jpeg_gray_gx_jpg_open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_jpeg_gray_libjpeg)->Unit(benchmark::kMillisecond);

const bench::RatioRows rows({
    {"JPEG colour 4096x3072, 128 colours: gx_jpg_open vs libjpeg", "BM_jpeg_colour_gx_jpg_open",
     "BM_jpeg_colour_libjpeg", 1.05},
    {"JPEG gray 4096x3072: gx_jpg_open vs libjpeg", "BM_jpeg_gray_gx_jpg_open",
     "BM_jpeg_gray_libjpeg", 1.05},
});

} // namespace
