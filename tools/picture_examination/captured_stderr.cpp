// Standard error held in memory while a reader runs.
#include "tools/picture_examination/picture_examination.h"

#include <sys/mman.h> // memfd_create
#include <unistd.h>

#include <cstdio>

namespace picture_examination {

CapturedStderr::CapturedStderr()
{
    // Flushing first keeps text buffered before construction out of the capture.
    std::fflush(stderr);
    memory_ = memfd_create("captured-stderr", MFD_CLOEXEC);
    saved_ = dup(STDERR_FILENO);
    // On any failure saved_ stays -1, so stderr is untouched and text() returns "".
    if (memory_ < 0 || saved_ < 0 || dup2(memory_, STDERR_FILENO) < 0) {
        if (saved_ >= 0)
            close(saved_);
        saved_ = -1;
    }
}

CapturedStderr::~CapturedStderr()
{
    // Restores stderr when text() was not called; after a call, saved_ is -1 and this does
    // nothing.
    text();
    if (memory_ >= 0)
        close(memory_);
}

std::string CapturedStderr::text()
{
    std::string said;
    if (saved_ < 0)
        return said;
    // Flush before restoring, so buffered stdio output lands in memory.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
    char buffer[4096];
    // Writing left the offset at the end; rewind to read everything back.
    lseek(memory_, 0, SEEK_SET);
    for (ssize_t n; (n = read(memory_, buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    return said;
}

} // namespace picture_examination
