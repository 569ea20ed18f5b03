// Fuzz target: wp_chapter_create, the key=value chapter index reader.
#include "fuzz/targets/chapter_checks.h"
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/scratch_file.h"

int fuzz_chapter_create(const uint8_t *data, size_t size)
{
    const fuzz::ScratchFile &file = fuzz::input_as_file(data, size);
    List *list = wp_chapter_create(file.name().c_str());
    fuzz::check(list != nullptr, "a readable chapter file gives a list");
    // Records are numbered 1, 2, 3 in file order, and numbers never repeat.
    const std::vector<int32_t> indexes = fuzz::take_chapter_list(list);
    for (size_t i = 0; i < indexes.size(); ++i)
        fuzz::check(indexes[i] == static_cast<int32_t>(i + 1), "records numbered 1, 2, 3");
    return 0;
}
