// Fuzz target: wp_chapter_create2, the tab-separated chapter index reader.
#include "fuzz/targets/chapter_checks.h"
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/scratch_file.h"

// Unlike the key=value reader, this one promises no 1, 2, 3 numbering. Only the ordering and field
// checks apply, and the returned indexes are dropped.
int fuzz_chapter_create2(const uint8_t *data, size_t size)
{
    const fuzz::ScratchFile &file = fuzz::input_as_file(data, size);
    List *list = wp_chapter_create2(file.name().c_str());
    fuzz::check(list != nullptr, "a readable chapter file gives a list");
    fuzz::take_chapter_list(list);
    return 0;
}
