// Host implementation of the glyph cache on FreeType.
//
// FontChanged reads the font into memory and opens it with FreeType at the
// size it will be drawn at; ReadFontOfCode looks a code up among the kept
// glyphs first and renders it only when it is not there. The kept glyphs
// form a list in order of use, most recent first, with an index by code:
// a hit moves its glyph to the front, and when the cache is full the last
// glyph of the list is reused for the new one. The index is a table over
// every 16-bit code, so a lookup is one load rather than a hash.
#include "gx/core/font_cache.h"

#include "gx/core/font_data.h"
#include "gx/core/font_memory.h"
#include "gx/core/glyph_image.h"

#include FT_MODULE_H

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <list>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int kMaxCapacityBits = 16; // 2^16 glyphs cover every 16-bit code
constexpr size_t kCodes = size_t{1} << 16;

// A glyph as the cache keeps it: only the bitmap bytes its rows use.
struct KeptGlyph {
    uint16_t code = 0;
    int8_t advance = 0;
    int8_t width = 0;
    int8_t height = 0;
    int32_t x_offset = 0;
    int32_t y_offset = 0;
    std::vector<uint8_t> bits;
};

size_t bitmap_bytes(const FontGlyph &glyph)
{
    if (glyph.width <= 0 || glyph.height <= 0)
        return 0;
    const size_t row_bytes = static_cast<size_t>((glyph.width + 7) / 8);
    const size_t bytes = row_bytes * static_cast<size_t>(glyph.height);
    return std::min(bytes, sizeof glyph.bitmap);
}

void keep(const FontGlyph &glyph, uint16_t code, KeptGlyph &kept)
{
    kept.code = code;
    kept.advance = glyph.advance;
    kept.width = glyph.width;
    kept.height = glyph.height;
    kept.x_offset = glyph.x_offset;
    kept.y_offset = glyph.y_offset;
    kept.bits.assign(glyph.bitmap, glyph.bitmap + bitmap_bytes(glyph));
}

void restore(const KeptGlyph &kept, FontGlyph &glyph)
{
    uint8_t *end = std::copy(kept.bits.begin(), kept.bits.end(), glyph.bitmap);
    std::fill(end, std::end(glyph.bitmap), uint8_t{0});
    glyph.advance = kept.advance;
    glyph.width = kept.width;
    glyph.height = kept.height;
    glyph.x_offset = kept.x_offset;
    glyph.y_offset = kept.y_offset;
}

// The strike whose height is closest to the preferred pixel size; the
// smaller one on a tie.
int closest_strike(FT_Face face)
{
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
        const int height = face->available_sizes[i].height;
        const int best_height = face->available_sizes[best].height;
        const int distance = std::abs(height - FONT_CACHE_PIXEL_SIZE);
        const int best_distance = std::abs(best_height - FONT_CACHE_PIXEL_SIZE);
        if (distance < best_distance || (distance == best_distance && height < best_height))
            best = i;
    }
    return best;
}

} // namespace

struct FontCacheFont {
    std::vector<uint8_t> bytes; // the font file; the face reads from it
    FontMemory memory{FONT_CACHE_MAX_FREETYPE_BYTES}; // outlives the library
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    size_t capacity = 1;
    std::list<KeptGlyph> recent; // most recently used first
    // The kept glyph of each code; recent.end() for a code not kept.
    std::vector<std::list<KeptGlyph>::iterator> by_code;

    FontCacheFont() : by_code(kCodes, recent.end()) {}
    FontCacheFont(const FontCacheFont &) = delete;
    FontCacheFont &operator=(const FontCacheFont &) = delete;
    ~FontCacheFont()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_Library(library);
    }

    // Opens the face from `bytes` and sets the size glyphs are drawn at.
    bool open()
    {
        // FreeType's own allocations go through the budgeted allocator: a
        // font that asks for more is refused instead of taking the memory.
        if (FT_New_Library(memory.memory(), &library) != 0)
            return false;
        FT_Add_Default_Modules(library);
        FT_Set_Default_Properties(library);
        if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0,
                               &face) != 0)
            return false;
        // FreeType picks a Unicode map when the font has one; otherwise
        // codes are the font's own, through its first map.
        if (face->charmap == nullptr && face->num_charmaps > 0 &&
            FT_Set_Charmap(face, face->charmaps[0]) != 0)
            return false;
        if (FT_IS_SCALABLE(face))
            return FT_Set_Pixel_Sizes(face, 0, FONT_CACHE_PIXEL_SIZE) == 0;
        // Bitmap fonts only have their own sizes; asking for another fails.
        return face->num_fixed_sizes > 0 && FT_Select_Size(face, closest_strike(face)) == 0;
    }

    const KeptGlyph *find(uint16_t code)
    {
        const auto found = by_code[code];
        if (found == recent.end())
            return nullptr;
        recent.splice(recent.begin(), recent, found);
        return &recent.front();
    }

    void remember(uint16_t code, const FontGlyph &glyph)
    {
        if (recent.size() >= capacity) {
            const auto last = std::prev(recent.end());
            // Unindex the code only if the index points here: a glyph that
            // could not be kept for lack of memory stays in the list
            // unindexed, and its code may belong to a newer copy.
            if (by_code[last->code] == last)
                by_code[last->code] = recent.end();
            recent.splice(recent.begin(), recent, last);
        } else {
            recent.emplace_front();
        }
        keep(glyph, code, recent.front());
        by_code[code] = recent.begin();
    }

    bool render(uint16_t code, FontGlyph &glyph)
    {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        if (index == 0)
            return false;
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
            return false;
        return glyph_from_slot(library, *face->glyph, glyph);
    }
};

extern "C" {

void FontCacheDeInit(FontCache *cache)
{
    if (cache == nullptr)
        return;
    delete cache->font;
    cache->font = nullptr;
}

void FontCacheInit(FontCache *cache, int bits)
{
    if (cache == nullptr)
        return;
    FontCacheDeInit(cache);
    cache->capacity_bits = std::clamp(bits, 0, kMaxCapacityBits);
    cache->renders = 0;
    cache->hits = 0;
}

int FontChanged(FILE *file, FontCache *cache)
{
    if (cache == nullptr)
        return 0;
    FontCacheDeInit(cache);
    cache->renders = 0;
    cache->hits = 0;
    if (file == nullptr)
        return 0;
    try {
        auto font = std::make_unique<FontCacheFont>();
        if (!read_font_data(file, font->bytes, FONT_CACHE_MAX_FONT_BYTES) || !font->open())
            return 0;
        const int bits = std::clamp(cache->capacity_bits, 0, kMaxCapacityBits);
        font->capacity = size_t{1} << bits;
        cache->font = font.release();
        return 1;
    } catch (const std::bad_alloc &) {
        return 0;
    }
}

int ReadFontOfCode(FontCache *cache, FILE *file, uint16_t code, FontGlyph *glyph)
{
    if (cache == nullptr || file == nullptr || glyph == nullptr || cache->font == nullptr)
        return 0;
    FontCacheFont &font = *cache->font;
    if (const KeptGlyph *kept = font.find(code)) {
        restore(*kept, *glyph);
        ++cache->hits;
        return 1;
    }
    if (!font.render(code, *glyph))
        return 0;
    ++cache->renders;
    try {
        font.remember(code, *glyph);
    } catch (const std::bad_alloc &) {
        // The glyph is delivered all the same; it is only not kept.
    }
    return 1;
}

} // extern "C"
