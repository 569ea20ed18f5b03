// seeds.h - the seed corpora of the binary formats, built with the image
// writers the tests use too (fuzz_seeds writes them; see make_seeds.cpp).
#ifndef FUZZ_SEEDS_SEEDS_H
#define FUZZ_SEEDS_SEEDS_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace seeds {

using Bytes = std::vector<uint8_t>;

// Writes contents to folder/name.
void write_seed(const std::filesystem::path &folder, const std::string &name,
                const Bytes &contents);

// Each writes the seeds of one target into folder (which exists).
void write_bmp_seeds(const std::filesystem::path &folder);
void write_jpeg_seeds(const std::filesystem::path &folder);
void write_png_seeds(const std::filesystem::path &folder);
void write_font_seeds(const std::filesystem::path &folder);

} // namespace seeds

#endif // FUZZ_SEEDS_SEEDS_H
