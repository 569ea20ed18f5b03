// FreeType's allocator held to a budget (see font_memory.h).
#include "gx/core/font_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Room before each block for its size, keeping the block aligned as
// malloc's are.
constexpr size_t kHeader = alignof(std::max_align_t) > sizeof(size_t) ? alignof(std::max_align_t)
                                                                        : sizeof(size_t);

// Reads the size kept kHeader bytes before the block, so block must be one returned by allocate or
// reallocate.
size_t size_of(void *block)
{
    size_t size;
    std::memcpy(&size, static_cast<char *>(block) - kHeader, sizeof size);
    return size;
}

void *with_header(void *base, size_t size)
{
    // Writes the size at the front of the malloc'd base and returns the address just past the
    // header; with kHeader 16, base 0x1000 gives 0x1010.
    std::memcpy(base, &size, sizeof size);
    return static_cast<char *>(base) + kHeader;
}

FontMemory &owner(FT_Memory memory)
{
    return *static_cast<FontMemory *>(memory->user);
}

} // namespace

FontMemory::FontMemory(size_t budget) : budget_(budget)
{
    // The static callbacks get only the FT_Memory, so owner finds this object again through user.
    record_.user = this;
    record_.alloc = allocate;
    record_.free = release;
    record_.realloc = reallocate;
}

void FontMemory::count(size_t removed, size_t added)
{
    in_use_ = in_use_ - removed + added;
    peak_ = std::max(peak_, in_use_);
}

void *FontMemory::allocate(FT_Memory memory, long size)
{
    FontMemory &self = owner(memory);
    const size_t bytes = size > 0 ? static_cast<size_t>(size) : 0;
    // With a budget of 100 and 90 in use, a request for 20 fails because 20 > 10.
    if (size <= 0 || !self.admits(bytes) || bytes > SIZE_MAX - kHeader)
        return nullptr;
    void *base = std::malloc(kHeader + bytes);
    if (base == nullptr)
        return nullptr;
    // Counted only after malloc succeeds, so a failed malloc leaves the tally unchanged.
    self.count(0, bytes);
    return with_header(base, bytes);
}

void FontMemory::release(FT_Memory memory, void *block)
{
    if (block == nullptr)
        return;
    // Subtracts the size recorded in the header.
    owner(memory).count(size_of(block), 0);
    std::free(static_cast<char *>(block) - kHeader);
}

// The current size FreeType passes is ignored; the header's size is used instead.
void *FontMemory::reallocate(FT_Memory memory, long, long size, void *block)
{
    if (block == nullptr)
        return allocate(memory, size);
    FontMemory &self = owner(memory);
    const size_t old_bytes = size_of(block);
    const size_t bytes = size > 0 ? static_cast<size_t>(size) : 0;
    // Growing past the budget fails and leaves the block as it was.
    if (size <= 0 || (bytes > old_bytes && !self.admits(bytes - old_bytes)) ||
        bytes > SIZE_MAX - kHeader)
        return nullptr;
    void *base = std::realloc(static_cast<char *>(block) - kHeader, kHeader + bytes);
    if (base == nullptr)
        return nullptr;
    // Shrinking lowers in_use_ by the difference.
    self.count(old_bytes, bytes);
    return with_header(base, bytes);
}
