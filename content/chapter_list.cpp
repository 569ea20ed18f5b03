// The data directory, chapter files, the chapter list and its comparison.
#include "content/chapter_list.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#ifndef QUIZDECK_DATA_DIR
#define QUIZDECK_DATA_DIR "/mnt/usb2/ebook/data/"
#endif

namespace quizdeck {

namespace {
// The full path is built in a buffer of this size, its NUL included.
constexpr std::size_t kPathBuffer = 128;
} // namespace

ListPtr new_chapter_list()
{
    ListPtr list(createList(wp_chapter_cmp_index));
    if (!list)
        std::puts("\aCannot create list");
    return list;
}

FilePtr open_chapter_file(const char *name, ShowMissing show)
{
    const std::string path = std::string(QUIZDECK_DATA_DIR) + name;
    const char *shown = show == ShowMissing::FullPath ? path.c_str() : name;
    // A path that does not fit the buffer names no file the device can hold.
    if (path.size() >= kPathBuffer || access(path.c_str(), F_OK) != 0) {
        std::printf("%s not found!!\n", shown);
        return nullptr;
    }
    FilePtr file(std::fopen(path.c_str(), "r"));
    if (!file)
        std::fputs("\aError opening input file", stdout); // no line end
    return file;
}

AddResult add_chapter(List *list, wp_chapter *record)
{
    int result = addNode(list, record);
    if (result == 0)
        return AddResult::Added;
    if (result == -1) {
        std::printf("Memory overflow adding index(%d)\n", record->index);
        return AddResult::Failed;
    }
    std::printf("Duplicate index(%d)\n", record->index);
    return AddResult::Duplicate;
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
