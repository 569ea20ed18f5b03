// font_memory.h - FreeType's memory for one font, held to a budget (host
// glyph cache only, C++).
//
// FreeType allocates as a font demands: a BDF or PCF font gets every glyph's
// bitmap, at the size its bounding box declares, when it is opened, so a
// small file of many empty 700 x 700 glyphs asks for hundreds of megabytes.
// A FontMemory hands FreeType an allocator (an FT_Memory for FT_New_Library)
// that refuses any request that would take the bytes it holds past the
// budget; FreeType then fails the call with an out-of-memory error, frees
// what it took, and the font is refused. Each block carries its size in a
// small header, so freeing and reallocating keep the count exact.
#ifndef GX_CORE_FONT_MEMORY_H
#define GX_CORE_FONT_MEMORY_H

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYSTEM_H

#include <cstddef>

class FontMemory {
public:
    explicit FontMemory(size_t budget);
    FontMemory(const FontMemory &) = delete;
    FontMemory &operator=(const FontMemory &) = delete;

    // The allocator to pass to FT_New_Library; it must outlive the library.
    FT_Memory memory() { return &record_; }
    size_t in_use() const { return in_use_; }
    size_t peak() const { return peak_; }

private:
    static void *allocate(FT_Memory memory, long size);
    static void release(FT_Memory memory, void *block);
    static void *reallocate(FT_Memory memory, long current, long size, void *block);
    bool admits(size_t more) const { return more <= budget_ - in_use_; }
    void count(size_t removed, size_t added);

    FT_MemoryRec_ record_;
    size_t budget_;
    size_t in_use_ = 0;
    size_t peak_ = 0;
};

#endif // GX_CORE_FONT_MEMORY_H
