// The shared part of gxtool's tests: running it, reading its PNG files
// back, the BMP fixtures.
#include "tests/tools/gxtool/gxtool_run.h"

#include "gx/gx_dc.h"
#include "tests/gx/font_files.h"
#include "tests/console_harness/child_process.h"

#include <png.h>

using namespace console_harness;

namespace gxtest {

using namespace image_writers;

ChildSetup gxtool_setup(const std::vector<std::string> &args, const RunOptions &options)
{
    ChildSetup setup;
    setup.argv = {GXTOOL_PATH};
    setup.argv.insert(setup.argv.end(), args.begin(), args.end());
    setup.in = {Stream::kFile, options.stdin_path};
    setup.out = options.closed_stdout ? Stream::kUnread : Stream::kCapturedFile;
    setup.err = Stream::kCapturedFile;
    setup.file_size_limit = options.file_size_limit;
    if (!options.tmpdir.empty())
        setup.env = {{"TMPDIR", options.tmpdir}};
    return setup;
}

ProgramRun run_gxtool(const std::vector<std::string> &args, const RunOptions &options)
{
    return run_captured(gxtool_setup(args, options));
}

// Reads an 8-bit RGB PNG back: the header bytes of the file as written, and
// the pixels through libpng's simplified reader.
PngContents read_png(const std::string &path)
{
    PngContents c;
    const Bytes file = read_file(path);
    if (file.size() < 33)
        return c;
    c.bit_depth = file[24]; // IHDR: 8 signature, 4 length, 4 type, 4 width, 4 height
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
