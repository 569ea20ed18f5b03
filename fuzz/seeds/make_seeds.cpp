// fuzz_seeds OUT_DIR: writes the seed corpora of the binary formats into
// OUT_DIR/<target>/: BMP, JPEG and PNG files and fonts made with the
// image writers of the tests (tools/image_writers). The text formats' seeds are committed in
// fuzz/corpus/ and the sample study data.
#include "fuzz/seeds/seeds.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace seeds {

void write_seed(const std::filesystem::path &folder, const std::string &name, const Bytes &contents)
{
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(contents.data()),
              static_cast<std::streamsize>(contents.size()));
    if (!out)
        throw std::runtime_error("cannot write " + (folder / name).string());
}

} // namespace seeds

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const struct {
        const char *target;
        void (*write)(const std::filesystem::path &);
    } targets[] = {
        {"bmp_open", seeds::write_bmp_seeds},
        {"jpg_open", seeds::write_jpeg_seeds},
        {"png_open", seeds::write_png_seeds},
        {"text_out", seeds::write_font_seeds},
    };
    try {
        for (const auto &t : targets) {
            std::filesystem::create_directories(out / t.target);
            t.write(out / t.target);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "fuzz_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
