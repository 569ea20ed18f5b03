// gxtool fit against ImageMagick's `convert -resize`, the converter authors
// reach for, on the same photos: the time of each (a process run from
// start to end, decoding included), and the quality of what the device
// then shows. Quality is the PSNR of the picture as the device's readers
// decode it and its 16-bit screen shows it, against the photo scaled in
// floating point (an exact area average in linear light). Both are
// measured in one run: the photos are made here (smooth shades and sharp
// edges, as in photographs), 3000 x 2000 and 1200 x 1600.
#include "bench/inputs.h"
#include "bench/ratio_table.h"

#include "tools/image_writers/jpeg_writer.h"
#include "tools/image_writers/sample_image.h"
#include "tools/picture_fit/fit_forms.h"
#include "tools/picture_fit/source_picture.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRoom = 260;

struct Photo {
    std::string path;
    int width, height;
};

const Photo &photo(int which)
{
    static const std::vector<Photo> photos = [] {
        std::vector<Photo> made;
        for (const auto &[w, h] : {std::pair<int, int>{3000, 2000}, {1200, 1600}}) {
            const std::string path =
                bench::scratch_dir() + "photo-" + std::to_string(w) + "x" + std::to_string(h) + ".jpg";
            image_writers::JpegForm form;
            form.quality = 90;
            const image_writers::Bytes jpeg =
                image_writers::jpeg_file(image_writers::pattern_image(w, h, 3), JCS_RGB, form);
            FILE *f = std::fopen(path.c_str(), "wb");
            if (f == nullptr || std::fwrite(jpeg.data(), 1, jpeg.size(), f) != jpeg.size())
                std::abort();
            std::fclose(f);
            made.push_back({path, w, h});
        }
        return made;
    }();
    return photos[which];
}

double to_linear(double c)
{
    c /= 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double to_srgb(double l)
{
    const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
    return std::fmin(255.0, std::fmax(0.0, c * 255.0));
}

// One axis of an exact area average: n_in samples (stride apart) into
// n_out, each output the mean of the input it covers.
void area_average(const double *in, int n_in, int in_stride, double *out, int n_out,
                  int out_stride)
{
    const double step = static_cast<double>(n_in) / n_out;
    for (int o = 0; o < n_out; ++o) {
        const double start = o * step, end = start + step;
        double sum = 0;
        for (int i = static_cast<int>(start); i < n_in && i < end; ++i) {
            const double cover = std::fmin(end, i + 1.0) - std::fmax(start, static_cast<double>(i));
            sum += in[static_cast<size_t>(i) * in_stride] * cover;
        }
        out[static_cast<size_t>(o) * out_stride] = sum / step;
    }
}

// The photo scaled to width x height in floating point, as sRGB values.
std::vector<double> reference(const Photo &p, int width, int height)
{
    picture_fit::SourcePicture source;
    std::string why;
    if (!picture_fit::read_source_picture(p.path, source, why))
        std::abort();
    const int w = source.image.width, h = source.image.height;
    std::vector<double> linear(source.image.rgb.size());
    for (size_t i = 0; i < linear.size(); ++i)
        linear[i] = to_linear(source.image.rgb[i]);
    std::vector<double> rows(static_cast<size_t>(width) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int c = 0; c < 3; ++c)
            area_average(&linear[static_cast<size_t>(y) * w * 3 + c], w, 3,
                         &rows[static_cast<size_t>(y) * width * 3 + c], width, 3);
    std::vector<double> out(static_cast<size_t>(width) * height * 3);
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c)
            area_average(&rows[static_cast<size_t>(x) * 3 + c], h, width * 3,
                         &out[static_cast<size_t>(x) * 3 + c], height, width * 3);
    for (double &v : out)
        v = to_srgb(v);
    return out;
}

// PSNR of what a 16-bit screen shows of file against the reference; 0 when
// the device's readers refuse it or its size differs.
double shown_psnr(const std::string &file, const std::vector<double> &ref, int width, int height)
{
    picture_fit::RgbImage shown;
    if (!picture_fit::shown_on_screen(bench::read_file(file), 16, shown) || shown.width != width ||
        shown.height != height)
        return 0;
    double sum = 0;
    for (size_t i = 0; i < ref.size(); ++i) {
        const double d = ref[i] - shown.rgb[i];
        sum += d * d;
    }
    return 10 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(ref.size())));
}

// Runs argv to its end, quiet; its wall time in seconds, or -1 when it
// failed.
double run(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    pid_t pid;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void fit_case(benchmark::State &state, int which, bool ours)
{
    const Photo &p = photo(which);
    int width = 0, height = 0;
    picture_fit::fitted_size(p.width, p.height, kRoom, kRoom, width, height);
    const std::string out = bench::scratch_dir() + (ours ? "fit-ours" : "fit-convert.jpg");
    const std::string written = ours ? out + "/" + p.path.substr(p.path.rfind('/') + 1) : out;
    const std::string size = std::to_string(kRoom) + "x" + std::to_string(kRoom);
    const std::vector<std::string> command =
        ours ? std::vector<std::string>{GXTOOL_BIN, "fit", "--size", size, p.path, out + "/"}
             : std::vector<std::string>{CONVERT_BIN, p.path, "-resize", size, out};
    double seconds = 0;
    for (auto _ : state) {
        seconds = run(command);
        if (seconds < 0) {
            state.SkipWithError(ours ? "gxtool fit failed" : "convert failed (imagemagick)");
            return;
        }
    }
    // gxtool names the file by the form it chose.
    std::string file = written;
    if (ours) {
        const std::string stem = out + "/" + p.path.substr(p.path.rfind('/') + 1, p.path.rfind('.') - p.path.rfind('/') - 1);
        file = access((stem + ".bmp").c_str(), F_OK) == 0 ? stem + ".bmp" : stem + ".jpg";
    }
    state.counters["seconds"] = seconds;
    state.counters["psnr_dB"] = shown_psnr(file, reference(p, width, height), width, height);
}

void BM_fit_gxtool_3000x2000(benchmark::State &state) { fit_case(state, 0, true); }
void BM_fit_convert_3000x2000(benchmark::State &state) { fit_case(state, 0, false); }
void BM_fit_gxtool_1200x1600(benchmark::State &state) { fit_case(state, 1, true); }
void BM_fit_convert_1200x1600(benchmark::State &state) { fit_case(state, 1, false); }

} // namespace

BENCHMARK(BM_fit_gxtool_3000x2000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_fit_convert_3000x2000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_fit_gxtool_1200x1600)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_fit_convert_1200x1600)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

static bench::RatioRows fit_rows(
    {
        bench::Comparison("gxtool fit vs convert -resize, a 3000 x 2000 photo into 260 x 260",
                          "BM_fit_gxtool_3000x2000/iterations:1/repeats:3",
                          "BM_fit_convert_3000x2000/iterations:1/repeats:3", 1.0)
            .count("seconds", "s"),
        bench::Comparison("gxtool fit vs convert -resize, a 1200 x 1600 photo into 260 x 260",
                          "BM_fit_gxtool_1200x1600/iterations:1/repeats:3",
                          "BM_fit_convert_1200x1600/iterations:1/repeats:3", 1.0)
            .count("seconds", "s"),
    },
    {
        {"gxtool fit, 3000 x 2000 photo: PSNR on the device's 16-bit screen",
         "BM_fit_gxtool_3000x2000/iterations:1/repeats:3", "psnr_dB", "dB"},
        {"convert -resize, 3000 x 2000 photo: PSNR on the device's 16-bit screen",
         "BM_fit_convert_3000x2000/iterations:1/repeats:3", "psnr_dB", "dB"},
        {"gxtool fit, 1200 x 1600 photo: PSNR on the device's 16-bit screen",
         "BM_fit_gxtool_1200x1600/iterations:1/repeats:3", "psnr_dB", "dB"},
        {"convert -resize, 1200 x 1600 photo: PSNR on the device's 16-bit screen",
         "BM_fit_convert_1200x1600/iterations:1/repeats:3", "psnr_dB", "dB"},
    });
