// Writing an output path so that what it held is never lost and never
// changes hands (see output_file.h).
#include "tools/output_file/output_file.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <stdio_ext.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace output_file {

namespace {

bool same_file(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when descriptor fd is open on the file facts describes.
bool is_descriptor_of(int fd, const struct stat &facts)
{
    struct stat open_one;
    return fstat(fd, &open_one) == 0 && same_file(open_one, facts);
}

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

// Moves a descriptor that took the number of a closed standard stream out
// of the way, so that what the program prints never lands in the output.
int above_standard_streams(int fd)
{
    if (fd < 0 || fd > STDERR_FILENO)
        return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int saved = errno;
    close(fd);
    errno = saved;
    return moved;
}

// Opens the folder part of path (as it is spelt) to work in; -1 with errno set.
int open_folder_of(const std::string &path, std::string &name)
{
    std::string folder;
    split_path(path, folder, name);
    return above_standard_streams(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

const char kNotRegular[] = "exists and is not a regular file: left as it is";

// True when the file has extended attributes (an access control list, a
// user attribute) that a new file would not carry. An SELinux label does
// not count: the new file beside it gets the folder's.
bool has_extended_attributes(int fd)
{
    char names[1024];
    const ssize_t length = flistxattr(fd, names, sizeof names);
    if (length < 0)
        return errno == ERANGE; // too many to list: surely some
    for (ssize_t at = 0; at < length; at += static_cast<ssize_t>(std::strlen(names + at)) + 1)
        if (std::strcmp(names + at, "security.selinux") != 0)
            return true;
    return false;
}

// Gives the new file at fd the owner, group and permission bits of facts
// (never set-user-ID, set-group-ID or sticky). False when that is not
// permitted.
bool take_identity(int fd, const struct stat &facts)
{
    struct stat now;
    if (fstat(fd, &now) != 0)
        return false;
    if (now.st_uid != facts.st_uid || now.st_gid != facts.st_gid) {
        const uid_t owner = now.st_uid != facts.st_uid ? facts.st_uid : static_cast<uid_t>(-1);
        if (fchown(fd, owner, facts.st_gid) != 0)
            return false;
    }
    return fchmod(fd, facts.st_mode & 0777) == 0;
}

// Writes all of size bytes of from (from its start) over to (from its
// start). False with errno set when a read or write fails.
bool copy_file_content(int from, int to, off_t size)
{
    static char buffer[64 * 1024];
    if (lseek(to, 0, SEEK_SET) != 0)
        return false;
    for (off_t done = 0; done < size;) {
        const ssize_t got = pread(from, buffer, sizeof buffer, done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO; // the staged content shrank: it is ours alone, so never
            return false;
        }
        if (!write_all(to, buffer, static_cast<size_t>(got)))
            return false;
        done += got;
    }
    return true;
}

} // namespace

bool write_all(int fd, const void *data, size_t size)
{
    const char *bytes = static_cast<const char *>(data);
    for (size_t done = 0; done < size;) {
        const ssize_t put = write(fd, bytes + done, size - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            if (put == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

std::vector<std::string> path_parts(const std::string &path)
{
    std::vector<std::string> parts;
    for (size_t start = 0; start < path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        start = end + 1;
        if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
    }
    return parts;
}

int open_existing_start(const std::string &path, int flags, std::size_t &parts)
{
    const std::vector<std::string> names = path_parts(path);
    const bool absolute = !path.empty() && path[0] == '/';
    for (std::size_t n = names.size(); n > 0; --n) {
        std::string start = absolute ? "" : ".";
        for (std::size_t i = 0; i < n; ++i)
            start += "/" + names[i];
        const int folder = ::open(start.c_str(), flags | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            parts = n;
            return folder;
        }
    }
    parts = 0;
    return ::open(absolute ? "/" : ".", flags | O_DIRECTORY | O_CLOEXEC);
}

int open_folders(const std::string &path, std::vector<std::string> *created)
{
    if (path.empty()) {
        errno = ENOENT;
        return -1;
    }
    const std::vector<std::string> names = path_parts(path);
    std::size_t existing = 0;
    int folder = open_existing_start(path, O_RDONLY, existing);
    std::string done = path[0] == '/' ? "" : ".";
    for (std::size_t i = 0; i < existing; ++i)
        done += "/" + names[i];
    for (std::size_t i = existing; i < names.size(); ++i) {
        const std::string &part = names[i];
        if (folder < 0)
            break;
        done += "/" + part;
        const bool made = mkdirat(folder, part.c_str(), 0777) == 0;
        if (!made && errno != EEXIST) {
            const int saved = errno;
            close(folder);
            errno = saved;
            return -1;
        }
        if (made && created != nullptr)
            created->push_back(done[0] == '.' ? done.substr(2) : done);
        // The part made here is opened from the one above it; from then on
        // the descriptor is the folder.
        const int next = openat(folder, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int saved = errno;
        close(folder);
        errno = saved == ENOENT && !made ? EEXIST : saved; // a link that leads nowhere
        folder = next;
    }
    return above_standard_streams(folder);
}

OutputFile::~OutputFile()
{
    discard();
}

void OutputFile::discard()
{
    const int saved = errno;
    if (stream_ == stdout) {
        // Standard output failed or was abandoned: the caller reports it,
        // so the rest is dropped, and the program's check at exit
        // (standard_streams.h) does not report it a second time.
        __fpurge(stdout);
        clearerr(stdout);
    } else if (stream_ != nullptr) {
        // An abandoned write: what is still buffered is dropped, not written.
        __fpurge(stream_);
        if (mode_ == Mode::kDirect && lseek(fileno(stream_), 0, SEEK_CUR) > 0)
            set_failure(std::string(std::strerror(saved)) +
                        "; it now holds part of the new content");
        std::fclose(stream_);
    }
    stream_ = nullptr;
    temporary_.remove();
    if (target_fd_ >= 0)
        close(target_fd_);
    target_fd_ = -1;
    if (folder_fd_ >= 0)
        close(folder_fd_);
    folder_fd_ = -1;
    errno = saved;
}

const Input *OutputFile::input_like(const struct stat &facts) const
{
    for (const Input &input : inputs_)
        if (input.device == facts.st_dev && input.inode == facts.st_ino)
            return &input;
    return nullptr;
}

void OutputFile::set_failure(const std::string &why)
{
    failure_ = why;
}

bool OutputFile::refuse(int error, const std::string &why)
{
    discard();
    refused_ = true;
    set_failure(why);
    errno = error;
    return false;
}

FILE *OutputFile::stream_on(int fd)
{
    const int own = fd < 0 ? -1 : fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    stream_ = own < 0 ? nullptr : fdopen(own, "wb");
    if (stream_ == nullptr) {
        const int saved = errno;
        if (own >= 0)
            close(own);
        discard();
        errno = saved;
    }
    return stream_;
}

FILE *OutputFile::open(const char *path)
{
    discard();
    failure_.clear();
    refused_ = false;
    const bool in_place = non_regular_ == NonRegular::kWriteInPlace;
    if (std::strcmp(path, "-") == 0)
        return open_standard(STDOUT_FILENO);
    // Standard output and error are the program's own streams however they
    // are named: judged on what the name leads to, before opening it.
    struct stat named;
    const bool exists = (in_place ? stat(path, &named) : lstat(path, &named)) == 0;
    if (!exists && errno != ENOENT)
        return nullptr;
    if (exists && in_place) {
        for (int fd : {STDOUT_FILENO, STDERR_FILENO})
            if (is_descriptor_of(fd, named))
                return open_standard(fd);
    }
    if (exists && !in_place && !S_ISREG(named.st_mode)) {
        refuse(EEXIST, kNotRegular);
        return nullptr;
    }
    if (!exists) {
        // A link that leads nowhere would make a file where the user
        // cannot see it: refused, as cp refuses it.
        if (in_place && lstat(path, &named) == 0 && S_ISLNK(named.st_mode)) {
            refuse(ENOENT, "not writing through dangling symlink");
            return nullptr;
        }
        std::string name;
        const int folder = open_folder_of(path, name);
        if (folder < 0)
            return nullptr;
        return open_new(folder, name);
    }

    // Judged again on what was opened: the name may have changed hands.
    // Opening never creates or truncates; with Refuse it never follows a
    // link nor waits for a FIFO's reader.
    const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (in_place ? 0 : O_NOFOLLOW | O_NONBLOCK);
    const int fd = above_standard_streams(::open(path, flags));
    if (fd < 0) {
        if (!in_place && (errno == ELOOP || errno == ENXIO))
            refuse(EEXIST, kNotRegular);
        return nullptr;
    }
    struct stat facts;
    if (fstat(fd, &facts) != 0) {
        const int saved = errno;
        close(fd);
        errno = saved;
        return nullptr;
    }
    if (in_place) {
        for (int standard : {STDOUT_FILENO, STDERR_FILENO}) {
            if (is_descriptor_of(standard, facts)) {
                close(fd);
                return open_standard(standard);
            }
        }
    }
    if (!S_ISREG(facts.st_mode)) {
        if (!in_place) {
            close(fd);
            refuse(EEXIST, kNotRegular);
            return nullptr;
        }
        mode_ = Mode::kInPlace;
        target_fd_ = fd;
        return stream_on(fd);
    }
    // A rename keeps what cp keeps only when the name is the file's one
    // link and leads to it through ordinary folders: the folder of the
    // file's real name is held from here on.
    char resolved[PATH_MAX];
    folder_fd_ =
        open_folder_of(realpath(path, resolved) != nullptr ? resolved : path, target_name_);
    struct stat at_name;
    const bool one_name =
        facts.st_nlink == 1 && folder_fd_ >= 0 &&
        fstatat(folder_fd_, target_name_.c_str(), &at_name, AT_SYMLINK_NOFOLLOW) == 0 &&
        same_file(at_name, facts);
    return open_existing(fd, facts, one_name);
}

FILE *OutputFile::open_in(int folder_fd, const std::string &name)
{
    discard();
    failure_.clear();
    refused_ = false;
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        errno = EINVAL;
        return nullptr;
    }
    struct stat named;
    if (fstatat(folder_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return nullptr;
        const int folder = fcntl(folder_fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        if (folder < 0)
            return nullptr;
        return open_new(folder, name);
    }
    if (!S_ISREG(named.st_mode)) {
        refuse(EEXIST, kNotRegular);
        return nullptr;
    }
    const int fd = above_standard_streams(
        openat(folder_fd, name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (fd < 0) {
        if (errno == ELOOP || errno == ENXIO)
            refuse(EEXIST, kNotRegular);
        return nullptr;
    }
    struct stat facts;
    if (fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
        const bool other = errno == 0 || !S_ISREG(facts.st_mode);
        close(fd);
        if (other)
            refuse(EEXIST, kNotRegular);
        return nullptr;
    }
    folder_fd_ = fcntl(folder_fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    target_name_ = name;
    return open_existing(fd, facts,
                         folder_fd_ >= 0 && facts.st_nlink == 1 && same_file(named, facts));
}

FILE *OutputFile::open_standard(int fd)
{
    struct stat facts;
    if (fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode)) {
        if (const Input *input = input_like(facts)) {
            refuse(EINVAL, "it is the same file as the input " + input->name);
            return nullptr;
        }
    }
    mode_ = Mode::kStandard;
    if (fd == STDOUT_FILENO) {
        stream_ = stdout;
        return stream_;
    }
    // A stream of its own on the same open file: the position and the
    // append mode are shared, so a log opened with 2>> gets the output at
    // its end.
    return stream_on(fd);
}

FILE *OutputFile::open_new(int folder_fd, const std::string &name)
{
    folder_fd_ = folder_fd;
    target_name_ = name;
    if (!temporary_.create_in(folder_fd_, name))
        return nullptr;
    if (fchmod(temporary_.fd(), new_file_mode()) != 0) {
        discard();
        return nullptr;
    }
    mode_ = Mode::kNew;
    return stream_on(temporary_.fd());
}

bool OutputFile::stage_in_tmpdir(const std::string &name)
{
    const char *tmpdir = std::getenv("TMPDIR");
    const std::string folder = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    return temporary_.create(folder, name);
}

FILE *OutputFile::open_existing(int fd, const struct stat &facts, bool one_name)
{
    target_fd_ = fd;
    target_ = facts;
    if (const Input *input = input_like(facts)) {
        refuse(EINVAL, "it is the same file as the input " + input->name);
        return nullptr;
    }
    // Replaced by a rename when the name is the file's one link, the file
    // carries nothing a new file would lose, and the new file can take its
    // owner, group and mode; otherwise the content is copied in.
    if (one_name && !has_extended_attributes(fd) && temporary_.create_in(folder_fd_, target_name_))
        mode_ = take_identity(temporary_.fd(), facts) ? Mode::kReplace : Mode::kCopyIn;
    if (temporary_.fd() < 0) {
        if ((!one_name && folder_fd_ >= 0 && temporary_.create_in(folder_fd_, target_name_)) ||
            stage_in_tmpdir(target_name_))
            mode_ = Mode::kCopyIn;
        else
            mode_ = Mode::kDirect;
    }
    if (mode_ == Mode::kCopyIn)
        fchmod(temporary_.fd(), 0600); // the new content stays private until it is copied
    return stream_on(mode_ == Mode::kDirect ? target_fd_ : temporary_.fd());
}

bool OutputFile::commit(bool sync)
{
    if (stream_ == nullptr) {
        errno = EBADF;
        return false;
    }
    bool ok = std::fflush(stream_) == 0;
    int saved = errno;
    off_t written = 0;
    if (ok && mode_ == Mode::kDirect)
        written = ftello(stream_);
    if (sync && ok && (mode_ == Mode::kNew || mode_ == Mode::kReplace) &&
        fsync(fileno(stream_)) != 0) {
        ok = false;
        saved = errno;
    }
    if (!ok && stream_ == stdout) {
        discard();
        errno = saved;
        return false;
    }
    FILE *stream = stream_;
    stream_ = nullptr;
    if (stream != stdout && std::fclose(stream) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok) {
        switch (mode_) {
        case Mode::kStandard:
        case Mode::kInPlace:
            break;
        case Mode::kNew:
            ok = temporary_.rename_to(target_name_, false);
            break;
        case Mode::kReplace:
            ok = finish_replace();
            break;
        case Mode::kCopyIn:
            ok = copy_into_target();
            break;
        case Mode::kDirect:
            ok = ftruncate(target_fd_, written) == 0 && fsync(target_fd_) == 0;
            if (!ok)
                set_failure(std::string(std::strerror(errno)) +
                            "; it now holds part of the new content");
            break;
        }
        if (!ok)
            saved = errno;
    } else if (mode_ == Mode::kDirect) {
        set_failure(std::string(std::strerror(saved)) + "; it now holds part of the new content");
    }
    discard(); // the temporary file is gone once renamed or copied
    errno = saved;
    return ok;
}

bool OutputFile::finish_replace()
{
    // The name must still lead to the file that was judged; when it changed
    // hands meanwhile, that file is written as it would have been anyway.
    struct stat at_name;
    if (fstatat(folder_fd_, target_name_.c_str(), &at_name, AT_SYMLINK_NOFOLLOW) != 0 ||
        !same_file(at_name, target_))
        return copy_into_target();
    return temporary_.rename_to(target_name_, true);
}

bool OutputFile::copy_into_target()
{
    SignalHold hold; // the copy is never cut in two by an interrupt
    struct stat staged;
    if (fstat(temporary_.fd(), &staged) != 0)
        return false;
    // Reserve the space first where the file system can (the size stays as
    // it is), so that a full disk is found while the old content is whole.
    if (staged.st_size > 0 && fallocate(target_fd_, FALLOC_FL_KEEP_SIZE, 0, staged.st_size) != 0 &&
        (errno == ENOSPC || errno == EDQUOT || errno == EFBIG))
        return false;
    if ((target_.st_mode & 07000) != 0)
        fchmod(target_fd_, target_.st_mode & 0777); // best effort: the kernel drops them too
    if (!copy_file_content(temporary_.fd(), target_fd_, staged.st_size) ||
        ftruncate(target_fd_, staged.st_size) != 0 || fsync(target_fd_) != 0) {
        const int saved = errno;
        set_failure(std::string(std::strerror(saved)) + "; it now holds part of the new content");
        errno = saved;
        return false;
    }
    return true;
}

} // namespace output_file
