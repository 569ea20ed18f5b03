// Opening a character device through a temporary node. See devnode.h.
#include "unix/devnode.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Node paths are built in a buffer of this size: at most 4095 bytes.
constexpr size_t kPathSize = 4096;

constexpr mode_t kNodeMode = S_IFCHR | 0770;

// Calls made by this process; the first node carries the number 1.
int32_t mknod_count = 0;

int32_t next_count()
{
    // Wraps instead of overflowing after 2^31 - 1 calls.
    mknod_count = static_cast<int32_t>(static_cast<uint32_t>(mknod_count) + 1u);
    return mknod_count;
}

dev_t device_number(uint8_t major, uint8_t minor)
{
    return static_cast<dev_t>(major) * 256 + minor;
}

bool is_device(const struct stat &st, dev_t number)
{
    return S_ISCHR(st.st_mode) && st.st_rdev == number;
}

// Something other than the device node holds the name: a directory remove
// could not clear, or a file, FIFO or link left where no node could be made.
// Opening it could block (a FIFO) or empty it (O_TRUNC), so it is not opened.
bool held_by_other(const char *path, dev_t number)
{
    struct stat st;
    return lstat(path, &st) == 0 && !is_device(st, number);
}

// What fd was opened on is the character device number.
bool opened_device(int fd, dev_t number)
{
    struct stat st;
    return fstat(fd, &st) == 0 && is_device(st, number);
}

// After a failed open the node this call made would stay behind, one for
// every failing call. It goes only while the name still holds the device
// node; anything else is not ours. open's errno is kept for the caller.
void remove_failed_node(const char *path, dev_t number)
{
    const int open_error = errno;
    struct stat st;
    if (lstat(path, &st) == 0 && is_device(st, number))
        unlink(path);
    errno = open_error;
}

} // namespace

extern "C" int ux_mknod_device_open(const char *name, uint8_t major, uint8_t minor, int flags)
{
    pid_t pid = getpid();
    int32_t count = next_count();

    char path[kPathSize];
    int length = std::snprintf(path, sizeof path, "%s-%d-%d", name, static_cast<int>(pid),
                               static_cast<int>(count));
    if (length < 0 || static_cast<size_t>(length) >= sizeof path) {
        // A cut path would name some other file: refuse it.
        errno = ENAMETOOLONG;
        return -1;
    }

    std::remove(path); // a node left by an earlier process of the same id
    const dev_t number = device_number(major, minor);
    mknod(path, kNodeMode, number);
    if (held_by_other(path, number)) {
        errno = EEXIST;
        return -1;
    }
    int fd = open(path, flags);
    if (fd < 0) {
        remove_failed_node(path, number);
        return fd;
    }
    if (!opened_device(fd, number)) {
        // The name changed hands between the look and the open: what was
        // opened is not ours to hand out, nor to remove.
        close(fd);
        errno = EEXIST;
        return -1;
    }
    std::printf("ux_mknod_device_open(): %d, %s\n", fd, path);
    unlink(path);
    return fd;
}
