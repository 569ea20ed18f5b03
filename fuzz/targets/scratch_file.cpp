// The file a fuzz input is written to.
#include "fuzz/targets/scratch_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef FUZZ_SCRATCH_DIR
#error "FUZZ_SCRATCH_DIR (the scratch folder, ending in '/') is set by the build"
#endif

namespace fuzz {

namespace {
[[noreturn]] void fail(const char *what, const std::string &path)
{
    // The message includes strerror(errno), so fail must be called directly after the call that
    // failed.
    std::fprintf(stderr, "fuzz input file: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
    std::abort();
}
} // namespace

ScratchFile &ScratchFile::get()
{
    // A function-local static gives one file per process, made on first use; its destructor runs
    // at exit and removes the file.
    static ScratchFile file;
    return file;
}

// Short names keep the chapter readers' full paths well inside their
// 127-byte limit.
ScratchFile::ScratchFile()
    : name_("in-" + std::to_string(getpid())), path_(std::string(FUZZ_SCRATCH_DIR) + name_)
{
    // EEXIST is accepted because the folder is shared with other fuzzing processes. The pid in the
    // name keeps their files apart.
    const std::string folder = FUZZ_SCRATCH_DIR;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        fail("cannot make", folder);
}

ScratchFile::~ScratchFile()
{
    // A failed unlink is ignored.
    unlink(path_.c_str());
}

void ScratchFile::write(const uint8_t *data, size_t size)
{
    // O_TRUNC keeps a shorter input from leaving the tail of the previous one in the file.
    const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        fail("cannot open", path_);
    // write may take only part of the data, so the loop continues from where it stopped. EINTR is
    // retried; a return of 0 is treated as a failure so the loop cannot spin.
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            fail("cannot write", path_);
        data += written;
        size -= static_cast<size_t>(written);
    }
    close(fd);
}

const ScratchFile &input_as_file(const uint8_t *data, size_t size)
{
    // Every call overwrites the one shared file, so the returned reference holds only the latest
    // input.
    ScratchFile &file = ScratchFile::get();
    file.write(data, size);
    return file;
}

} // namespace fuzz
