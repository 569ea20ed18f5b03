// Fuzz target: _fread_chapter, the line counter.
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/scratch_file.h"

#include "content/quizdeck.h"

namespace {

// The count the reader must give: the file taken in pieces of at most 79
// bytes, each ending at a line end or at the 79th byte, counting the pieces
// that do not begin with "//".
int pieces_not_comments(const uint8_t *data, size_t size)
{
    constexpr size_t kPiece = 79;
    int count = 0;
    for (size_t start = 0; start < size;) {
        size_t end = start;
        while (end < size && end - start < kPiece && data[end++] != '\n') {
        }
        const bool comment = end - start >= 2 && data[start] == '/' && data[start + 1] == '/';
        if (!comment)
            ++count;
        start = end;
    }
    return count;
}

} // namespace

int fuzz_fread_chapter(const uint8_t *data, size_t size)
{
    const fuzz::ScratchFile &file = fuzz::input_as_file(data, size);
    fuzz::check(_fread_chapter(file.path().c_str()) == pieces_not_comments(data, size),
                "every piece that is no comment counted once");
    return 0;
}
