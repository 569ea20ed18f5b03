// The data directory, chapter files, the chapter list and its comparison.
#include "content/chapter_list.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

#ifndef QUIZDECK_DATA_DIR
#define QUIZDECK_DATA_DIR "/mnt/usb2/ebook/data/"
#endif

// Releasing a list is beyond what the readers may ask of the ordered list:
// the reference is weak, so an application without destroyList links, and
// the address is null then.
extern "C" void destroyList(List *list) __attribute__((weak));

namespace quizdeck {

namespace {
// The full path is built in a buffer of this size, its NUL included.
constexpr std::size_t kPathBuffer = 128;
} // namespace

void GiveUpList::operator()(List *list) const
{
    if (destroyList != nullptr)
        destroyList(list);
}

ListPtr new_chapter_list()
{
    ListPtr list(createList(wp_chapter_cmp_index));
    if (!list)
        std::puts("\aCannot create list");
    return list;
}

FilePtr open_chapter_file(const char *name, ShowMissing show)
{
    char path[kPathBuffer];
    const int length = std::snprintf(path, sizeof path, "%s%s", QUIZDECK_DATA_DIR, name);
    // A path that does not fit the buffer names no file the device can hold.
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof path || access(path, F_OK) != 0) {
        // Printed in two parts, so that a path cut by the buffer is shown whole.
        if (show == ShowMissing::kFullPath)
            std::printf("%s%s not found!!\n", QUIZDECK_DATA_DIR, name);
        else
            std::printf("%s not found!!\n", name);
        return nullptr;
    }
    FilePtr file = open_regular_file(path);
    if (!file)
        std::fputs("\aError opening input file", stdout); // no line end
    return file;
}

AddResult add_chapter(List *list, wp_chapter *record)
{
    int result = addNode(list, record);
    if (result == 0)
        return AddResult::kAdded;
    if (result == -1) {
        std::printf("Memory overflow adding index(%d)\n", record->index);
        return AddResult::kFailed;
    }
    std::printf("Duplicate index(%d)\n", record->index);
    return AddResult::kDuplicate;
}

void report_no_record_memory()
{
    std::fputs("\aOut of Memory in build list", stdout); // no line end
}

} // namespace quizdeck

extern "C" int wp_chapter_cmp_index(const void *a, const void *b)
{
    // The difference of the indexes, held within int so that indexes far
    // apart keep their order instead of overflowing.
    const std::int64_t difference = std::int64_t{static_cast<const wp_chapter *>(a)->index} -
                                    static_cast<const wp_chapter *>(b)->index;
    if (difference > INT_MAX)
        return INT_MAX;
    if (difference < INT_MIN)
        return INT_MIN;
    return static_cast<int>(difference);
}
