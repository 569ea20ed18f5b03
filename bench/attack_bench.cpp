// studycheck on small hostile data sets, each against the honest cost of
// its input: what an attacker's few kilobytes could once make it do many
// times over must stay a small multiple of reading or decoding them once.
// studycheck runs as its own process (wall time, and its peak resident
// memory read from /proc while it runs); the references run in this one.
//
//   picture spellings   a 206-byte progressive JPEG of 8192 x 8192 gray
//                       pixels, named under 30 spellings (path= ./pics,
//                       pics/., pics//, ... with pic x.jpg, ./x.jpg,
//                       .//x.jpg) on 25 pages, `studycheck DATA --render
//                       OUT`, against decoding it once with gx_jpg_open;
//                       and the check alone (no preview) against the same.
//   two large pictures  two such JPEGs (other grays), named by turns on 25
//                       pages, `studycheck DATA --render OUT`, against
//                       decoding each once.
//   link chain          1,000 pages behind path= l1, the first of 40
//                       symbolic links that end in the picture folder,
//                       `studycheck DATA`, against reading the data set's
//                       bytes once (and against the same pages with
//                       path=pics, where the chain is all that differs).
//   wrong keys          a 10 MB word page file whose every value line
//                       carries a wrong key (qurey=, ptah=, ...: eight
//                       errors a page, 106,000 pages), against reading its
//                       bytes once and against the same pages keyed right
//                       (time and peak memory); its report size alone.
//   missing names       1,000 picture names missing from a folder of
//                       100,000 files, each near one of them ("did you
//                       mean"), against listing that folder once (readdir).
//   chapters on a file  10 chapters naming one 200-page word page file,
//                       `--render`, against one chapter naming it (the
//                       200 pages rendered once).
#include "bench/child_run.h"
#include "bench/inputs.h"
#include "bench/ratio_table.h"

#include "gx/dibfile/dibfile.h"
#include "gx/photofile/photofile.h"
#include "tools/image_writers/jpeg_writer.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSpellingPages = 25;
constexpr int kJpegSide = 8192;
constexpr int kChainLinks = 40;
constexpr int kChainPages = 1000;
constexpr std::uint64_t kWrongKeyBytes = 10ull << 20;
constexpr int kFolderFiles = 100000;
constexpr int kMissingNames = 1000;
constexpr int kChapters = 10;
constexpr int kChapterPages = 200;

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void write_text(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

void make_dir(const std::string &path)
{
    if (mkdir(path.c_str(), 0755) != 0)
        throw std::runtime_error("cannot make " + path);
}

// One word page record, closed by the next record mark.
std::string page(const std::string &query, const std::string &path, const std::string pics[4])
{
    return "#\r\nquery=" + query + "\r\npath=" + path + "\r\npic1=" + pics[0] +
           "\r\npic2=" + pics[1] + "\r\npic3=" + pics[2] + "\r\npic4=" + pics[3] +
           "\r\nans=1\r\ntimeout=30\r\n";
}

// A key=value chapter index of `chapters` chapters, all on one file.
std::string chapter_index(int chapters, const std::string &file)
{
    std::string index;
    for (int c = 1; c <= chapters; ++c)
        index += "#\r\nspace=1\r\ntitle=Chapter " + std::to_string(c) +
                 "\r\npath=pics\r\nfile=" + file + "\r\n";
    return index + "#\r\n";
}

struct Run {
    double seconds = 0;
    double peak_mib = 0;
    double report_mib = 0;
};

// Runs studycheck with args, its report into a scratch file (measured, then
// removed), its messages thrown away; false when it failed (status 2 or a
// signal: errors found in the data are status 1).
bool run_studycheck(const std::vector<std::string> &args, Run &run)
{
    const std::string report = bench::scratch_dir() + "attack-report.txt";
    const bench::WatchedRun watched = bench::run_watched(STUDYCHECK_BIN, args, report);
    run.seconds = watched.wall_seconds;
    run.peak_mib = watched.peak_mib;
    struct stat written {};
    run.report_mib = stat(report.c_str(), &written) == 0 ? written.st_size / 1048576.0 : -1;
    unlink(report.c_str());
    return watched.ok;
}

// A fresh preview folder for each run: into an earlier one only the pages
// that changed would be drawn.
std::string new_out_dir()
{
    static int runs = 0;
    return bench::scratch_dir() + "attack-preview-" + std::to_string(++runs);
}

void studycheck_case(benchmark::State &state, const std::string &data, bool render)
{
    Run run;
    for (auto _ : state) {
        std::vector<std::string> args{data};
        if (render) {
            args.push_back("--render");
            args.push_back(new_out_dir());
        }
        if (!run_studycheck(args, run)) {
            state.SkipWithError("studycheck failed");
            break;
        }
    }
    state.counters["seconds"] = run.seconds;
    state.counters["peak_MiB"] = run.peak_mib;
    state.counters["report_MiB"] = run.report_mib;
}

// The bytes of the given files read through read(2) into one buffer.
std::uint64_t read_files(const std::vector<std::string> &paths)
{
    std::vector<char> buffer(1 << 16);
    std::uint64_t total = 0;
    for (const std::string &path : paths) {
        const int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0)
            throw std::runtime_error("cannot read " + path);
        for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;)
            total += static_cast<std::uint64_t>(n);
        close(fd);
    }
    return total;
}

void read_case(benchmark::State &state, const std::vector<std::string> &paths)
{
    double seconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(read_files(paths));
        seconds = since(start);
    }
    state.counters["seconds"] = seconds;
}

// --- one picture under many spellings --------------------------------

// A flat gray JPEG of kJpegSide x kJpegSide, progressive and arithmetic
// coded: a few kilobytes on disk, 64 MiB of pixels decoded.
void write_gray_jpeg(const std::string &path, uint8_t gray)
{
    image_writers::SampleImage image{kJpegSide, kJpegSide, 1, {}};
    image.samples.assign(static_cast<std::size_t>(kJpegSide) * kJpegSide, gray);
    image_writers::JpegForm form;
    form.progressive = true;
    form.arithmetic = true;
    const image_writers::Bytes jpeg = image_writers::jpeg_file(image, JCS_GRAYSCALE, form);
    write_text(path, std::string(jpeg.begin(), jpeg.end()));
}

// One flat gray picture under many spellings.
const std::string &spellings_set()
{
    static const std::string dir = [] {
        const std::string d = bench::scratch_dir() + "attack-spellings/";
        make_dir(d);
        make_dir(d + "pics");
        write_gray_jpeg(d + "pics/x.jpg", 0x80);
        write_text(d + "chapters.idx", chapter_index(1, "x.wp"));
        const char *paths[] = {"pics",   "./pics",  "pics/",   "pics/.",       "./pics/.",
                               "pics//", ".//pics", "pics/./", "pics/../pics", "./pics/../pics/"};
        const char *names[] = {"x.jpg", "./x.jpg", ".//x.jpg"};
        std::string pages;
        int spelling = 0; // path and name together: 30 spellings, each used
        for (int p = 0; p < kSpellingPages; ++p) {
            std::string pics[4];
            for (std::string &pic : pics) {
                pic = names[spelling % 3];
                ++spelling;
            }
            pages += page("Page " + std::to_string(p + 1), paths[p % 10], pics);
        }
        write_text(d + "x.wp", pages + "#\r\n");
        return d;
    }();
    return dir;
}

void BM_attack_picture_spellings(benchmark::State &state)
{
    studycheck_case(state, spellings_set(), true);
}

void BM_attack_picture_spellings_check(benchmark::State &state)
{
    studycheck_case(state, spellings_set(), false);
}

// The honest cost of the picture rows: each JPEG of paths decoded once by
// the device's reader.
void decode_case(benchmark::State &state, const std::vector<std::string> &paths)
{
    double seconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        bool decoded = true;
        for (const std::string &path : paths) {
            gx_dc *dc = gx_jpg_open(path.c_str());
            decoded = decoded && dc != nullptr;
            if (dc != nullptr)
                benchmark::DoNotOptimize(dc->pixels);
            gx_jpg_close(dc);
        }
        seconds = since(start);
        if (!decoded) {
            state.SkipWithError("gx_jpg_open failed");
            break;
        }
    }
    state.counters["seconds"] = seconds;
}

void BM_attack_picture_decode_once(benchmark::State &state)
{
    decode_case(state, {spellings_set() + "pics/x.jpg"});
}

// --- two large pictures named by turns ------------------------------

// Pages that show x.jpg and y.jpg by turns, each larger than the picture
// cache's whole budget: once a picture larger than the budget was decoded
// again each time the other had been named.
const std::string &two_pictures_set()
{
    static const std::string dir = [] {
        const std::string d = bench::scratch_dir() + "attack-two-pictures/";
        make_dir(d);
        make_dir(d + "pics");
        write_gray_jpeg(d + "pics/x.jpg", 0x80);
        write_gray_jpeg(d + "pics/y.jpg", 0x40);
        write_text(d + "chapters.idx", chapter_index(1, "x.wp"));
        std::string pages;
        for (int p = 0; p < kSpellingPages; ++p) {
            const std::string name = p % 2 == 0 ? "x.jpg" : "y.jpg";
            const std::string pics[4] = {name, name, name, name};
            pages += page("Page " + std::to_string(p + 1), "pics", pics);
        }
        write_text(d + "x.wp", pages + "#\r\n");
        return d;
    }();
    return dir;
}

void BM_attack_two_pictures(benchmark::State &state)
{
    studycheck_case(state, two_pictures_set(), true);
}

void BM_attack_two_pictures_decode_once(benchmark::State &state)
{
    decode_case(state, {two_pictures_set() + "pics/x.jpg", two_pictures_set() + "pics/y.jpg"});
}

// --- a chain of links behind path= -----------------------------------

// 1,000 pages on the folder named by path; with links, l1 -> l2 -> ... ->
// l40 -> pics.
std::string pages_on(const std::string &path)
{
    std::string pages;
    const std::string pics[4] = {"a.bmp", "b.bmp", "c.bmp", "d.bmp"};
    for (int p = 0; p < kChainPages; ++p)
        pages += page("Page " + std::to_string(p + 1), path, pics);
    return pages + "#\r\n";
}

const std::string &chain_set(bool links)
{
    const auto make = [](bool with_links) {
        const std::string d =
            bench::scratch_dir() + (with_links ? "attack-chain/" : "attack-plain/");
        make_dir(d);
        make_dir(d + "pics");
        for (const char *name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp"})
            bench::write_small_bmp(d + "pics/" + name);
        write_text(d + "chapters.idx", chapter_index(1, "c.wp"));
        write_text(d + "c.wp", pages_on(with_links ? "l1" : "pics"));
        for (int i = 1; with_links && i <= kChainLinks; ++i) {
            const std::string target = i == kChainLinks ? "pics" : "l" + std::to_string(i + 1);
            if (symlink(target.c_str(), (d + "l" + std::to_string(i)).c_str()) != 0)
                throw std::runtime_error("cannot make a link in " + d);
        }
        return d;
    };
    static const std::string with_links = make(true);
    static const std::string plain = make(false);
    return links ? with_links : plain;
}

std::vector<std::string> chain_files()
{
    const std::string &d = chain_set(true);
    return {d + "chapters.idx", d + "c.wp",       d + "pics/a.bmp",
            d + "pics/b.bmp",   d + "pics/c.bmp", d + "pics/d.bmp"};
}

void BM_attack_link_chain(benchmark::State &state)
{
    studycheck_case(state, chain_set(true), false);
}
void BM_attack_link_chain_read(benchmark::State &state)
{
    read_case(state, chain_files());
}
void BM_attack_link_chain_none(benchmark::State &state)
{
    studycheck_case(state, chain_set(false), false);
}

// --- a large file of wrongly keyed pages ------------------------------

// 10 MB of pages, each key misspelt at its own length (so the values are
// the ones meant and only the keys are wrong), or the same pages keyed right
// (in 10 MB, or in a hundredth of it: memory must not grow with the pages).
enum class Keys { kWrong, kRight, kRightSmall };
const std::string &keys_set(Keys keyed)
{
    const auto make = [](bool misspelt, std::uint64_t bytes, const char *folder) {
        const std::string d = bench::scratch_dir() + folder;
        make_dir(d);
        make_dir(d + "pics");
        bench::write_small_bmp(d + "pics/a.bmp");
        write_text(d + "chapters.idx", chapter_index(1, "k.wp"));
        const char *keys = misspelt ? "qurey=ptah=pci1=pci2=pci3=pci4=asn=timoeut="
                                    : "query=path=pic1=pic2=pic3=pic4=ans=timeout=";
        const auto key = [keys](int at, int size) { return std::string(keys + at, size); };
        std::ofstream out(d + "k.wp", std::ios::binary);
        std::uint64_t written = 0;
        for (int p = 1; written < bytes; ++p) {
            const std::string record = "#\r\n" + key(0, 6) + "Page " + std::to_string(p) + "\r\n" +
                                       key(6, 5) + "pics\r\n" + key(11, 5) + "a.bmp\r\n" +
                                       key(16, 5) + "a.bmp\r\n" + key(21, 5) + "a.bmp\r\n" +
                                       key(26, 5) + "a.bmp\r\n" + key(31, 4) + "1\r\n" +
                                       key(35, 8) + "30\r\n";
            out << record;
            written += record.size();
        }
        out << "#\r\n";
        if (!out.flush())
            throw std::runtime_error("cannot write " + d + "k.wp");
        return d;
    };
    static const std::string misspelt = make(true, kWrongKeyBytes, "attack-keys/");
    static const std::string right = make(false, kWrongKeyBytes, "attack-right/");
    static const std::string small = make(false, kWrongKeyBytes / 100, "attack-right-small/");
    return keyed == Keys::kWrong ? misspelt : keyed == Keys::kRight ? right : small;
}

void BM_attack_wrong_keys(benchmark::State &state)
{
    studycheck_case(state, keys_set(Keys::kWrong), false);
}
void BM_attack_wrong_keys_read(benchmark::State &state)
{
    const std::string &d = keys_set(Keys::kWrong);
    read_case(state, {d + "chapters.idx", d + "k.wp", d + "pics/a.bmp"});
}
void BM_attack_right_keys(benchmark::State &state)
{
    studycheck_case(state, keys_set(Keys::kRight), false);
}
void BM_attack_right_keys_small(benchmark::State &state)
{
    studycheck_case(state, keys_set(Keys::kRightSmall), false);
}

// --- missing names in a large folder ----------------------------------

// pics holds p000000.bmp .. p099999.bmp (empty: never named); the pages
// name q000000.bmp, q000100.bmp, ...: each one letter from a file there.
const std::string &missing_names_set()
{
    static const std::string dir = [] {
        const std::string d = bench::scratch_dir() + "attack-missing/";
        make_dir(d);
        make_dir(d + "pics");
        char name[32];
        for (int i = 0; i < kFolderFiles; ++i) {
            std::snprintf(name, sizeof name, "pics/p%06d.bmp", i);
            const int fd = open((d + name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0)
                throw std::runtime_error("cannot make " + d + name);
            close(fd);
        }
        std::string pages;
        for (int p = 0; p < kMissingNames / 4; ++p) {
            std::string pics[4];
            for (int k = 0; k < 4; ++k) {
                std::snprintf(name, sizeof name, "q%06d.bmp",
                              (p * 4 + k) * (kFolderFiles / kMissingNames));
                pics[k] = name;
            }
            pages += page("Page " + std::to_string(p + 1), "pics", pics);
        }
        write_text(d + "m.wp", pages + "#\r\n");
        write_text(d + "chapters.idx", chapter_index(1, "m.wp"));
        return d;
    }();
    return dir;
}

void BM_attack_missing_names(benchmark::State &state)
{
    studycheck_case(state, missing_names_set(), false);
}
void BM_attack_missing_names_list(benchmark::State &state)
{
    const std::string folder = missing_names_set() + "pics";
    double seconds = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        DIR *listing = opendir(folder.c_str());
        if (listing == nullptr) {
            state.SkipWithError("cannot list the folder");
            break;
        }
        std::size_t names = 0;
        while (const dirent *entry = readdir(listing))
            names += entry->d_name[0] != '\0';
        closedir(listing);
        benchmark::DoNotOptimize(names);
        seconds = since(start);
    }
    state.counters["seconds"] = seconds;
}

// --- many chapters on one word page file ------------------------------

const std::string &chapters_set(int chapters)
{
    const auto make = [](int count) {
        const std::string d =
            bench::scratch_dir() + "attack-chapters-" + std::to_string(count) + "/";
        make_dir(d);
        make_dir(d + "pics");
        const std::string pics[4] = {"a.bmp", "b.bmp", "c.bmp", "d.bmp"};
        for (const std::string &name : pics)
            bench::write_small_bmp(d + "pics/" + name);
        std::string pages;
        for (int p = 0; p < kChapterPages; ++p)
            pages += page("Page " + std::to_string(p + 1), "pics", pics);
        write_text(d + "w.wp", pages + "#\r\n");
        write_text(d + "chapters.idx", chapter_index(count, "w.wp"));
        return d;
    };
    static const std::string many = make(kChapters);
    static const std::string one = make(1);
    return chapters == 1 ? one : many;
}

void BM_attack_chapters_on_one_file(benchmark::State &state)
{
    studycheck_case(state, chapters_set(kChapters), true);
}
void BM_attack_chapters_rendered_once(benchmark::State &state)
{
    studycheck_case(state, chapters_set(1), true);
}

} // namespace

#define ATTACK_CASE(name)                                                                          \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)

ATTACK_CASE(BM_attack_picture_spellings);
ATTACK_CASE(BM_attack_picture_spellings_check);
ATTACK_CASE(BM_attack_picture_decode_once);
ATTACK_CASE(BM_attack_two_pictures);
ATTACK_CASE(BM_attack_two_pictures_decode_once);
ATTACK_CASE(BM_attack_link_chain);
ATTACK_CASE(BM_attack_link_chain_read);
ATTACK_CASE(BM_attack_link_chain_none);
ATTACK_CASE(BM_attack_wrong_keys);
ATTACK_CASE(BM_attack_wrong_keys_read);
ATTACK_CASE(BM_attack_right_keys);
ATTACK_CASE(BM_attack_right_keys_small);
ATTACK_CASE(BM_attack_missing_names);
ATTACK_CASE(BM_attack_missing_names_list);
ATTACK_CASE(BM_attack_chapters_on_one_file);
ATTACK_CASE(BM_attack_chapters_rendered_once);

#define ATTACK_NAME(name) #name "/iterations:1/repeats:3"

static bench::RatioRows attack_rows(
    {
        bench::Comparison("studycheck --render, one 8192x8192 JPEG under 30 spellings on 25 pages "
                          "vs decoding it once (gx_jpg_open)",
                          ATTACK_NAME(BM_attack_picture_spellings),
                          ATTACK_NAME(BM_attack_picture_decode_once))
            .count("seconds", "s"),
        bench::Comparison("studycheck (no preview), the same 30 spellings vs decoding it once",
                          ATTACK_NAME(BM_attack_picture_spellings_check),
                          ATTACK_NAME(BM_attack_picture_decode_once))
            .count("seconds", "s"),
        bench::Comparison("studycheck --render, two 8192x8192 JPEGs named by turns on 25 pages "
                          "vs decoding each once",
                          ATTACK_NAME(BM_attack_two_pictures),
                          ATTACK_NAME(BM_attack_two_pictures_decode_once))
            .count("seconds", "s"),
        bench::Comparison("studycheck, 1,000 pages behind a chain of 40 links vs reading the "
                          "data set's bytes",
                          ATTACK_NAME(BM_attack_link_chain), ATTACK_NAME(BM_attack_link_chain_read))
            .count("seconds", "s"),
        bench::Comparison("studycheck, 1,000 pages behind a chain of 40 links vs the same pages "
                          "without links",
                          ATTACK_NAME(BM_attack_link_chain), ATTACK_NAME(BM_attack_link_chain_none))
            .count("seconds", "s"),
        bench::Comparison("studycheck, a 10 MB word page file of wrongly keyed pages vs reading "
                          "its bytes",
                          ATTACK_NAME(BM_attack_wrong_keys), ATTACK_NAME(BM_attack_wrong_keys_read))
            .count("seconds", "s"),
        bench::Comparison("studycheck, the same file of wrongly keyed pages vs the pages keyed "
                          "right",
                          ATTACK_NAME(BM_attack_wrong_keys), ATTACK_NAME(BM_attack_right_keys))
            .count("seconds", "s"),
        bench::Comparison("studycheck, the same file of wrongly keyed pages vs the pages keyed "
                          "right: peak memory",
                          ATTACK_NAME(BM_attack_wrong_keys), ATTACK_NAME(BM_attack_right_keys))
            .count("peak_MiB", "MiB"),
        bench::Comparison("studycheck, a 10 MB word page file keyed right vs the same pages in "
                          "100 KB: peak memory",
                          ATTACK_NAME(BM_attack_right_keys), ATTACK_NAME(BM_attack_right_keys_small))
            .count("peak_MiB", "MiB"),
        bench::Comparison("studycheck, 1,000 missing picture names in a folder of 100,000 files "
                          "vs listing the folder once",
                          ATTACK_NAME(BM_attack_missing_names),
                          ATTACK_NAME(BM_attack_missing_names_list))
            .count("seconds", "s"),
        bench::Comparison("studycheck --render, 10 chapters naming one 200-page file vs one "
                          "chapter naming it",
                          ATTACK_NAME(BM_attack_chapters_on_one_file),
                          ATTACK_NAME(BM_attack_chapters_rendered_once))
            .count("seconds", "s"),
    },
    {
        {"studycheck --render, one JPEG under 30 spellings: peak memory",
         ATTACK_NAME(BM_attack_picture_spellings), "peak_MiB", "MiB"},
        {"studycheck, a 10 MB file of wrongly keyed pages: peak memory",
         ATTACK_NAME(BM_attack_wrong_keys), "peak_MiB", "MiB"},
        {"studycheck, a 10 MB file of wrongly keyed pages: report size",
         ATTACK_NAME(BM_attack_wrong_keys), "report_MiB", "MiB"},
    });
