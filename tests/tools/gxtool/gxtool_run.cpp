// The shared part of gxtool's tests: running it, reading its PNG files
// back, the BMP fixtures.
#include "tests/tools/gxtool/gxtool_run.h"

#include "gx/gx_dc.h"
#include "tests/gx/font_files.h"
#include "tools/console_harness/child_process.h"

#include <png.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

using namespace console_harness;

namespace gxtest {

using namespace image_writers;

// Runs gxtool with args, its standard output and error going to files.
RunResult run_gxtool(const std::vector<std::string> &args, const RunOptions &options)
{
    TempDir dir;
    const std::string out_path = dir.file("stdout"), err_path = dir.file("stderr");
    // Through the emulator when gxtool is built for another processor.
    std::vector<std::string> command = {GXTOOL_PATH};
    command.insert(command.end(), args.begin(), args.end());
    command = target_command(command);
    std::vector<char *> argv;
    for (const std::string &a : command)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        const int in = open(options.stdin_path.c_str(), O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || dup2(in, STDIN_FILENO) < 0 ||
            dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
            _exit(127);
        // gxtool meets the signals of a full file or a closed pipe with
        // their default action and must guard against them itself.
        signal(SIGXFSZ, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        if (options.file_size_limit != RLIM_INFINITY) {
            const rlimit limit = {options.file_size_limit, options.file_size_limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(127);
        }
        int ends[2];
        if (options.closed_stdout &&
            (pipe(ends) != 0 || close(ends[0]) != 0 || dup2(ends[1], STDOUT_FILENO) < 0))
            _exit(127);
        if (!options.tmpdir.empty() && setenv("TMPDIR", options.tmpdir.c_str(), 1) != 0)
            _exit(127);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    RunResult r;
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return r;
    if (WIFEXITED(status))
        r.status = WEXITSTATUS(status);
    const Bytes out = read_file(out_path), err = read_file(err_path);
    r.out.assign(out.begin(), out.end());
    r.err.assign(err.begin(), err.end());
    return r;
}

// Reads an 8-bit RGB PNG back: the header bytes of the file as written, and
// the pixels through libpng's simplified reader.
PngContents read_png(const std::string &path)
{
    PngContents c;
    const Bytes file = read_file(path);
    if (file.size() < 33)
        return c;
    c.bit_depth = file[24];   // IHDR: 8 signature, 4 length, 4 type, 4 width, 4 height
    c.colour_type = file[25];
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
        return c;
    image.format = PNG_FORMAT_RGB;
    c.width = image.width;
    c.height = image.height;
    c.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, c.rgb.data(), 0, nullptr) == 0)
        c.rgb.clear();
    return c;
}

// A 3 x 2 run-length image with a four-colour palette.
Bytes rle_fixture()
{
    BmpParts s;
    s.width = 3, s.height = 2, s.bit_count = 8, s.compression = GX_BI_RLE8;
    s.palette = palette_of({{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}});
    s.data = {3, 1, 0, 0, 0, 3, 2, 3, 0, 0, 0, 1}; // bottom row red; top green, blue, black
    return bmp_file(s);
}

// A 3 x 2 24-bit image.
Bytes rgb_fixture()
{
    BmpParts s;
    s.width = 3, s.height = 2, s.bit_count = 24;
    s.data = {3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0, 30, 20, 10, 60, 50, 40, 90, 80, 70, 0, 0, 0};
    return bmp_file(s);
}

// A 2 x 1 16-bit image with 5-6-5 bit fields.
Bytes bitfield_fixture()
{
    BmpParts s;
    s.width = 2, s.height = 1, s.bit_count = 16, s.compression = GX_BI_BITFIELDS;
    s.palette = masks_of(0xF800, 0x07E0, 0x001F);
    s.data = {0x00, 0xF8, 0x1F, 0x00};
    return bmp_file(s);
}

Bytes filled(uint32_t width, uint32_t height, Rgb c)
{
    Bytes out;
    for (uint32_t i = 0; i < width * height; ++i)
        out.insert(out.end(), {c.red, c.green, c.blue});
    return out;
}

std::string Gxtool::tiny_font()
{
    const std::string text = bdf_font(tiny_glyphs());
    return fixture("tiny.bdf", Bytes(text.begin(), text.end()));
}

} // namespace gxtest
