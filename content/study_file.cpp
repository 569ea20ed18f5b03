// Opening the study files that are named by a full path (word pages and the
// line counter); the chapter readers have messages of their own.
#include "content/study_file.h"

#include <unistd.h>

namespace quizdeck {

FilePtr open_study_file(const char *path)
{
    if (access(path, F_OK) != 0) {
        std::printf("%s not found!!\n", path);
        return nullptr;
    }
    FilePtr file(std::fopen(path, "r"));
    if (!file)
        std::printf("%s file open error!!\n", path);
    return file;
}

} // namespace quizdeck
