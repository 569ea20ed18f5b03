// Internal to quizdeck: the handles the readers hold while they work, each
// released on every way out unless handed over.
#ifndef CONTENT_STUDY_FILE_H
#define CONTENT_STUDY_FILE_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace quizdeck {

struct CloseFile {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, CloseFile>;

// Records are malloc'd: the queue and list components free them with free().
struct FreeRecord {
    void operator()(void *record) const { std::free(record); }
};
template <typename Record>
using RecordPtr = std::unique_ptr<Record, FreeRecord>;

// A zero-filled record from malloc, or null when memory is out.
template <typename Record>
RecordPtr<Record> new_record()
{
    void *memory = std::malloc(sizeof(Record));
    if (memory != nullptr)
        std::memset(memory, 0, sizeof(Record));
    return RecordPtr<Record>(static_cast<Record *>(memory));
}

// Opens the regular file at path for reading, or gives null. Anything else
// (a directory, a FIFO, a device) is refused without waiting on it: a FIFO
// without a writer would block fopen for ever.
FilePtr open_regular_file(const char *path);

// Opens path for reading after checking that it exists. On failure prints
// "%s not found!!\n" or "%s file open error!!\n" with path and returns null.
FilePtr open_study_file(const char *path);

} // namespace quizdeck

#endif // CONTENT_STUDY_FILE_H
