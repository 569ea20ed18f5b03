// Writing an output path through a temporary file beside it, or in place
// when it is not a regular file (see output_file.h).
#include "tools/output_file/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The folder part of path ("." for a bare name) and the name part.
void split_path(const std::string &path, std::string &folder, std::string &name)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        name = path.substr(slash + 1);
    }
}

// The permissions a new file gets from open(2) with mode 0666.
mode_t new_file_mode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Where a new file for path goes: path itself, or, when path is a symbolic
// link to a name that does not exist yet, that name (followed through
// further links), so that the link is kept as the shell's ">" keeps it.
// False with errno set when a link cannot be read or links loop.
bool dangling_link_target(const std::string &path, std::string &target)
{
    target = path;
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (lstat(target.c_str(), &st) != 0)
            return errno == ENOENT; // the name to create
        if (!S_ISLNK(st.st_mode) || hops == 40) {
            errno = S_ISLNK(st.st_mode) ? ELOOP : EEXIST; // EEXIST: it appeared meanwhile
            return false;
        }
        char next[PATH_MAX];
        const ssize_t length = readlink(target.c_str(), next, sizeof next - 1);
        if (length < 0)
            return false;
        next[length] = '\0';
        if (next[0] == '/') {
            target = next;
        } else {
            std::string folder, name;
            split_path(target, folder, name);
            target = folder + "/" + next;
        }
    }
}

} // namespace

OutputFile::~OutputFile() { discard(); }

void OutputFile::discard()
{
    const int saved = errno;
    if (stream_ != nullptr && !is_stdout_)
        std::fclose(stream_);
    stream_ = nullptr;
    if (!temp_path_.empty())
        unlink(temp_path_.c_str());
    temp_path_.clear();
    errno = saved;
}

FILE *OutputFile::open(const char *path)
{
    discard();
    // /dev/stdout is the process's own standard output, whatever it is
    // connected to (a regular file included): written as "-" is.
    if (std::strcmp(path, "-") == 0 || std::strcmp(path, "/dev/stdout") == 0) {
        is_stdout_ = true;
        stream_ = stdout;
        return stream_;
    }
    struct stat st;
    const bool exists = stat(path, &st) == 0;
    if (!exists && errno != ENOENT)
        return nullptr;
    // The names of open files (/dev/stderr, /dev/fd/N, /proc/...) are
    // written in place even when they lead to a regular file, which is never
    // replaced behind its opener's back. A regular file elsewhere under /dev
    // (/dev/shm) is an ordinary file.
    const bool special_name = std::strncmp(path, "/dev/fd/", 8) == 0 ||
                              std::strcmp(path, "/dev/stderr") == 0 ||
                              std::strcmp(path, "/dev/stdin") == 0 ||
                              std::strncmp(path, "/proc/", 6) == 0;
    if (exists && (!S_ISREG(st.st_mode) || special_name)) {
        if (S_ISDIR(st.st_mode)) {
            errno = EISDIR;
            return nullptr;
        }
        // Written in place: no O_CREAT, no O_TRUNC.
        const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            return nullptr;
        stream_ = fdopen(fd, "wb");
        if (stream_ == nullptr)
            close(fd);
        return stream_;
    }

    target_path_ = path;
    struct stat link;
    if (exists && lstat(path, &link) == 0 && S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(path, resolved) == nullptr)
            return nullptr;
        target_path_ = resolved; // replace the link's target, keep the link
    } else if (!exists && !dangling_link_target(path, target_path_)) {
        return nullptr;
    }
    std::string folder, name;
    split_path(target_path_, folder, name);
    // The name is shortened in the temporary one so that a name near the
    // file system's limit (255 bytes) still leaves room for ". .XXXXXX".
    std::string pattern = folder + "/." + name.substr(0, 200) + ".XXXXXX";
    const int fd = mkstemp(&pattern[0]);
    if (fd < 0)
        return nullptr;
    temp_path_ = pattern;
    // The result gets the mode the file had, or the one a new file gets.
    if (fchmod(fd, exists ? (st.st_mode & 07777) : new_file_mode()) != 0 ||
        (stream_ = fdopen(fd, "wb")) == nullptr) {
        const int saved = errno;
        close(fd);
        errno = saved;
        discard();
        return nullptr;
    }
    return stream_;
}

bool OutputFile::commit(bool sync)
{
    if (stream_ == nullptr) {
        errno = EBADF;
        return false;
    }
    bool ok = std::fflush(stream_) == 0;
    int saved = errno;
    if (is_stdout_) {
        stream_ = nullptr;
        errno = saved;
        return ok;
    }
    if (sync && !temp_path_.empty() && ok && fsync(fileno(stream_)) != 0) {
        ok = false;
        saved = errno;
    }
    FILE *stream = stream_;
    stream_ = nullptr;
    if (std::fclose(stream) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && !temp_path_.empty()) {
        if (rename(temp_path_.c_str(), target_path_.c_str()) != 0) {
            ok = false;
            saved = errno;
        } else {
            temp_path_.clear();
        }
    }
    if (!ok)
        discard();
    errno = saved;
    return ok;
}
