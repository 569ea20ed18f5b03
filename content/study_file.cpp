// Opening the study files that are named by a full path (word pages and the
// line counter); the chapter readers have messages of their own.
#include "content/study_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quizdeck {

FilePtr open_regular_file(const char *path)
{
    // O_NONBLOCK lets a FIFO open at once, so that fstat can refuse it.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status;
    const int flags = fcntl(fd, F_GETFL);
    FilePtr file;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && flags != -1 &&
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)
        file.reset(fdopen(fd, "r"));
    if (!file)
        close(fd);
    return file;
}

FilePtr open_study_file(const char *path)
{
    if (access(path, F_OK) != 0) {
        std::printf("%s not found!!\n", path);
        return nullptr;
    }
    FilePtr file = open_regular_file(path);
    if (!file)
        std::printf("%s file open error!!\n", path);
    return file;
}

} // namespace quizdeck
