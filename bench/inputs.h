// inputs.h - the files the benchmarks read. Each is generated on first use
// into a scratch folder of this run (removed at exit), from a fixed seed, so
// every run measures the same bytes; nothing is committed.
#ifndef BENCH_INPUTS_H
#define BENCH_INPUTS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// A small, fast generator with a fixed seed (splitmix64).
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [low, high].
    int between(int low, int high) { return low + static_cast<int>(next() % (high - low + 1)); }

private:
    uint64_t state_;
};

// The scratch folder of this run, with a trailing '/'.
const std::string &scratch_dir();

// A whole file in memory.
std::vector<uint8_t> read_file(const std::string &path);

// An 8 x 8 grey BMP of 24 bits written at path: the pictures of the data
// sets studycheck is measured on.
void write_small_bmp(const std::string &path);

// 4096 x 4096, 24 bits per pixel, uncompressed.
constexpr int kBmpSide = 4096;
const std::string &bmp24_file();

// 4096 x 4096, 8-bit run-length: flat areas, edges and patches of texture.
const std::string &rle8_file();

// JPEG, 4096 x 3072: a colour photograph-like picture, and the same in gray.
constexpr int kJpegWidth = 4096, kJpegHeight = 3072;
const std::string &jpeg_colour_file();
const std::string &jpeg_gray_file();

// A word page file of about 100 MB, ending in a record mark.
const std::string &word_page_file();
size_t word_page_records(); // the complete records in it

// A tab-separated chapter index of `entries` lines, indexes 1..entries in
// random order, after one comment line.
const std::string &chapter_file(int entries);

} // namespace bench

#endif // BENCH_INPUTS_H
