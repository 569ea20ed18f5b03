// Text: the glyph cache with a warm cache against FreeType loading and
// rendering the same glyphs from the font in memory (and against the bare
// cost of filling the glyph record it delivers), and gx_text_out of a
// page of 1024 Hangul and Latin characters into a 16-bit context, in glyphs
// and ink pixels per second. The font is GNU Unifont as X11 ships it
// (gzip-compressed PCF, package xfonts-unifont).
#include "bench/inputs.h"
#include "bench/ratio_table.h"

#include "gx/core/font_cache.h"
#include "gx/dibfile/dibfile.h"
#include "gx/glyphtext/glyphtext.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char *kFontPath = "/usr/share/fonts/X11/misc/unifont.pcf.gz";
constexpr int kPageLines = 32, kLineChars = 32; // 1024 characters
constexpr int kPageSide = 640;

void append_utf8(std::string &text, uint32_t code)
{
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | code >> 6);
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | code >> 12);
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

struct Page {
    std::vector<std::string> lines; // UTF-8, each well under 1024 bytes
    std::vector<uint16_t> codes;    // every character of the page, in order
};

// Lines of Hangul words and Latin words, about half of each, from a fixed seed.
Page make_page()
{
    Page page;
    bench::Random random(1024);
    for (int line = 0; line < kPageLines; ++line) {
        std::string text;
        bool hangul = random.next() % 2 == 0;
        for (int column = 0; column < kLineChars; ++column) {
            uint32_t code;
            if (random.next() % 6 == 0) {
                code = ' ';
                hangul = !hangul;
            } else {
                code = hangul ? 0xAC00 + static_cast<uint32_t>(random.next() % 2350)
                              : static_cast<uint32_t>(random.next() % 2 == 0 ? 'a' : 'A') +
                                    static_cast<uint32_t>(random.next() % 26);
            }
            append_utf8(text, code);
            page.codes.push_back(static_cast<uint16_t>(code));
        }
        page.lines.push_back(text);
    }
    return page;
}

const Page &page()
{
    static const Page text = make_page();
    return text;
}

// The font file inflated, as the glyph cache holds it in memory.
std::vector<unsigned char> inflated_font()
{
    std::vector<unsigned char> bytes;
    gzFile file = gzopen(kFontPath, "rb");
    if (file == nullptr)
        return bytes;
    unsigned char chunk[65536];
    for (int n; (n = gzread(file, chunk, sizeof chunk)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    gzclose(file);
    return bytes;
}

void BM_glyph_ReadFontOfCode_warm(benchmark::State &state)
{
    const std::vector<uint16_t> &codes = page().codes;
    FILE *file = std::fopen(kFontPath, "r");
    FontCache cache{};
    FontCacheInit(&cache, 11);
    if (file == nullptr || FontChanged(file, &cache) == 0) {
        state.SkipWithError("cannot load the font");
    } else {
        FontGlyph glyph;
        for (uint16_t code : codes) // warm the cache
            ReadFontOfCode(&cache, file, code, &glyph);
        for (auto _ : state) {
            for (uint16_t code : codes) {
                ReadFontOfCode(&cache, file, code, &glyph);
                benchmark::DoNotOptimize(glyph.bitmap[0]);
            }
        }
    }
    FontCacheDeInit(&cache);
    if (file != nullptr)
        std::fclose(file);
}

// What any glyph cache must do per glyph to deliver the record: copy the
// glyph's rows into the 1024-byte bitmap, zero the rest of it (the record
// promises zeros after the last row) and set the five fields. The rows are
// those of the same glyphs, taken beforehand.
void BM_glyph_record_fill(benchmark::State &state)
{
    struct Rows {
        std::vector<uint8_t> bits;
        FontGlyph fields;
    };
    std::vector<Rows> glyphs;
    FILE *file = std::fopen(kFontPath, "r");
    FontCache cache{};
    FontCacheInit(&cache, 11);
    if (file != nullptr && FontChanged(file, &cache) != 0) {
        for (uint16_t code : page().codes) {
            Rows rows{};
            if (ReadFontOfCode(&cache, file, code, &rows.fields) == 0)
                continue;
            const size_t bytes = static_cast<size_t>((rows.fields.width + 7) / 8) *
                                 static_cast<size_t>(std::max<int>(rows.fields.height, 0));
            rows.bits.assign(rows.fields.bitmap, rows.fields.bitmap + bytes);
            glyphs.push_back(std::move(rows));
        }
    }
    FontCacheDeInit(&cache);
    if (file != nullptr)
        std::fclose(file);
    if (glyphs.size() != page().codes.size()) {
        state.SkipWithError("cannot load the font");
        return;
    }
    FontGlyph glyph;
    for (auto _ : state) {
        for (const Rows &rows : glyphs) {
            std::memcpy(glyph.bitmap, rows.bits.data(), rows.bits.size());
            std::memset(glyph.bitmap + rows.bits.size(), 0, sizeof glyph.bitmap - rows.bits.size());
            glyph.advance = rows.fields.advance;
            glyph.width = rows.fields.width;
            glyph.height = rows.fields.height;
            glyph.x_offset = rows.fields.x_offset;
            glyph.y_offset = rows.fields.y_offset;
            benchmark::DoNotOptimize(&glyph);
            benchmark::ClobberMemory();
        }
    }
}

// FreeType's own work for the same glyphs: load and render each in
// monochrome from the font already in memory.
void BM_glyph_FreeType_load_render(benchmark::State &state)
{
    const std::vector<uint16_t> &codes = page().codes;
    const std::vector<unsigned char> font = inflated_font();
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (font.empty() || FT_Init_FreeType(&library) != 0 ||
        FT_New_Memory_Face(library, font.data(), static_cast<FT_Long>(font.size()), 0, &face) !=
            0 ||
        (face->num_fixed_sizes > 0 ? FT_Select_Size(face, 0) : FT_Set_Pixel_Sizes(face, 0, 16)) !=
            0) {
        state.SkipWithError("FreeType cannot load the font");
    } else {
        for (auto _ : state) {
            for (uint16_t code : codes) {
                FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME);
                benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
            }
        }
    }
    if (face != nullptr)
        FT_Done_Face(face);
    if (library != nullptr)
        FT_Done_FreeType(library);
}

// The page drawn line by line; the counters give glyphs and ink pixels per
// second of CPU time.
void BM_text_gx_text_out_page(benchmark::State &state)
{
    gx_dc *dc = gx_bmp_create(kPageSide, kPageSide, 16, 0);
    if (dc == nullptr || gx_set_font(kFontPath) != GX_OK) {
        state.SkipWithError("cannot make the context or load the font");
        gx_bmp_close(dc);
        return;
    }
    std::vector<std::vector<char>> lines;
    for (const std::string &line : page().lines)
        lines.emplace_back(line.c_str(), line.c_str() + line.size() + 1);
    auto draw_page = [&] {
        for (size_t i = 0; i < lines.size(); ++i)
            gx_text_out(dc, 4, 18 * static_cast<int>(i + 1), lines[i].data());
    };
    // One page on a black context tells the ink pixels; it also warms the cache.
    dc->clear(dc, gx_rgba{0, 0, 0, 255});
    draw_page();
    double ink = 0;
    for (int y = 0; y < kPageSide; ++y)
        for (int x = 0; x < kPageSide; ++x)
            ink += dc->pixels[static_cast<size_t>(y) * dc->stride + 2 * x] != 0 ||
                   dc->pixels[static_cast<size_t>(y) * dc->stride + 2 * x + 1] != 0;
    for (auto _ : state) {
        draw_page();
        benchmark::ClobberMemory();
    }
    state.counters["glyphs"] = benchmark::Counter(static_cast<double>(page().codes.size()),
                                                  benchmark::Counter::kIsIterationInvariantRate);
    state.counters["ink"] = benchmark::Counter(ink, benchmark::Counter::kIsIterationInvariantRate);
    gx_bmp_close(dc);
}

BENCHMARK(BM_glyph_ReadFontOfCode_warm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_glyph_record_fill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_glyph_FreeType_load_render)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_text_gx_text_out_page)->Unit(benchmark::kMicrosecond);

const double kCodes = kPageLines * kLineChars;

const bench::RatioRows rows(
    {
        bench::Comparison("ReadFontOfCode, warm cache, vs FreeType load+render from memory",
                          "BM_glyph_ReadFontOfCode_warm", "BM_glyph_FreeType_load_render", 1.0 / 3)
            .per(kCodes, "glyph"),
        bench::Comparison("ReadFontOfCode, warm cache, vs filling the glyph record alone",
                          "BM_glyph_ReadFontOfCode_warm", "BM_glyph_record_fill")
            .per(kCodes, "glyph"),
        bench::Comparison("filling the glyph record alone vs FreeType load+render",
                          "BM_glyph_record_fill", "BM_glyph_FreeType_load_render")
            .per(kCodes, "glyph"),
    },
    {
        {"gx_text_out, 1024-char Hangul+Latin page: glyphs per second", "BM_text_gx_text_out_page",
         "glyphs", "glyphs/s"},
        {"gx_text_out, same page: ink pixels per second", "BM_text_gx_text_out_page", "ink",
         "pixels/s"},
    });

} // namespace
