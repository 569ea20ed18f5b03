// regular_file.h - how the picture readers open their file: never waiting,
// and only a regular file. A FIFO would make the open (or the first read)
// wait for a writer for ever, a device may never end, and a directory holds
// no picture; all of them are refused at once, on what was opened rather
// than on a look at the name first, so that the name cannot change hands in
// between. Header only: photofile uses it too, and a device module may not
// refer to a C++ name that another library defines.
#ifndef GX_DIBFILE_REGULAR_FILE_H
#define GX_DIBFILE_REGULAR_FILE_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace dibfile {

// open without waiting (O_NONBLOCK: a FIFO without a writer opens at once),
// without taking a terminal as the controlling one.
inline int open_without_waiting(const char *path, int access)
{
    return ::open(path, access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

// The errno of a name that holds something other than a regular file.
inline int not_regular_errno(const struct stat &st)
{
    return S_ISDIR(st.st_mode) ? EISDIR : ENOTSUP;
}

// Makes a stream of fd, an open regular file, whose reads wait for data as
// they do on a file opened the usual way. On failure fd is closed and null
// returned with errno set: EISDIR for a directory, ENOTSUP for a FIFO, a
// device or anything else that is not a regular file.
inline FILE *regular_file_stream(int fd, const char *mode)
{
    struct stat st;
    int error = 0;
    FILE *file = nullptr;
    if (fstat(fd, &st) != 0) {
        error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        error = not_regular_errno(st);
    } else {
        const int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
            (file = fdopen(fd, mode)) == nullptr)
            error = errno;
    }
    if (file == nullptr) {
        close(fd);
        errno = error;
    }
    return file;
}

// Opens the regular file at path for reading ("rb"); null with errno set
// when the name cannot be opened or holds no regular file.
inline FILE *open_regular_file(const char *path)
{
    const int fd = open_without_waiting(path, O_RDONLY);
    return fd < 0 ? nullptr : regular_file_stream(fd, "rb");
}

// The same, opened for reading and writing ("r+b") when that is allowed,
// and for reading alone when writing is what is refused (no write
// permission, read-only media, a running program), so that every regular
// file the process may read opens. A name that cannot be opened for
// reading either (missing, not readable, a directory) gives null.
inline FILE *open_regular_file_read_write_first(const char *path)
{
    const int fd = open_without_waiting(path, O_RDWR);
    if (fd >= 0)
        return regular_file_stream(fd, "r+b");
    if (errno != EACCES && errno != EPERM && errno != EROFS && errno != ETXTBSY)
        return nullptr;
    return open_regular_file(path);
}

} // namespace dibfile

#endif // GX_DIBFILE_REGULAR_FILE_H
