// The preview's folder: refused when it overlaps the data folder, made and
// held open once, every file written, read and removed inside it.
#include "tools/studycheck/preview/output_dir.h"

#include "tools/output_file/output_file.h"
#include "tools/terminal_text/terminal_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace studycheck {

namespace {

using terminal_text::escaped;

bool same_file(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True when the folder held by fd is the folder `outer` or lies inside it:
// walks up through ".." to the root, judging each folder by what it is.
bool within(int fd, const struct stat &outer)
{
    int at = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    while (at >= 0) {
        struct stat here, above;
        if (fstat(at, &here) != 0)
            break;
        if (same_file(here, outer)) {
            close(at);
            return true;
        }
        const int up = openat(at, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        close(at);
        at = up;
        if (at < 0 || fstat(at, &above) != 0 || same_file(above, here))
            break; // the root
    }
    if (at >= 0)
        close(at);
    return false;
}

// The deepest folder of path that exists, opened as spelt; whole is set
// when that is path itself. -1 with errno set when not even the start can
// be opened.
int deepest_existing(const std::string &path, bool &whole)
{
    std::size_t parts = 0;
    const int folder = output_file::open_existing_start(path, O_PATH, parts);
    whole = parts == output_file::path_parts(path).size();
    return folder;
}

} // namespace

OutputDir::OutputDir(const std::string &path, const std::string &data_dir) : path_(path)
{
    const std::string shown = escaped(path);
    // Judged before anything is made: the preview never writes among the
    // data, nor around it.
    struct stat data {};
    const bool have_data = stat(data_dir.c_str(), &data) == 0;
    bool whole = false;
    const int existing = have_data ? deepest_existing(path, whole) : -1;
    if (existing >= 0) {
        const bool inside = within(existing, data);
        struct stat facts {};
        const bool same = inside && whole && fstat(existing, &facts) == 0 && same_file(facts, data);
        bool holds = false;
        if (!inside && whole && fstat(existing, &facts) == 0) {
            const int data_fd = open(data_dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            holds = data_fd >= 0 && within(data_fd, facts);
            if (data_fd >= 0)
                close(data_fd);
        }
        close(existing);
        const std::string data_shown = escaped(data_dir);
        if (same)
            error_ = shown + " is the data folder: the preview is written only outside it";
        else if (inside)
            error_ = shown + " lies inside the data folder " + data_shown +
                     ": the preview is written only outside it";
        else if (holds)
            error_ = shown + " holds the data folder " + data_shown +
                     ": the preview is written only outside it";
        if (!error_.empty())
            return;
    }
    fd_ = output_file::open_folders(path);
    if (fd_ < 0) {
        error_ = "cannot create " + shown + ": " + std::strerror(errno);
        return;
    }
}

OutputDir::~OutputDir()
{
    if (fd_ >= 0)
        close(fd_);
}

template <typename Fill>
bool OutputDir::write(const std::string &name, Fill fill)
{
    const std::string target = escaped(path_ + "/" + name);
    // Anything but a regular file (a link, a FIFO) is left as it is.
    output_file::OutputFile out;
    std::FILE *stream = out.open_in(fd_, name);
    if (stream != nullptr && fill(stream) && out.commit(synced_))
        return true;
    const int reason = errno;
    if (out.refused())
        error_ = target + " " + escaped(out.failure());
    else
        error_ = "cannot write " + target + ": " +
                 (out.failure().empty() ? std::strerror(reason) : escaped(out.failure()));
    return false;
}

bool OutputDir::write_text(const std::string &name, const std::string &text)
{
    return write(name, [&](std::FILE *stream) {
        return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    });
}

bool OutputDir::read_text(const std::string &name, std::string &text, size_t max_bytes) const
{
    const int fd = openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat facts;
    bool ok = fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode) &&
              static_cast<unsigned long long>(facts.st_size) <= max_bytes;
    text.clear();
    char buffer[64 * 1024];
    while (ok) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || text.size() + static_cast<size_t>(got) > max_bytes) {
            ok = got == 0;
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return ok;
}

bool OutputDir::read_list(const std::string &name, const std::string &signature, size_t max_bytes,
                          std::vector<std::string> &lines) const
{
    std::string text;
    if (!read_text(name, text, max_bytes))
        return false;
    std::istringstream stream(text);
    std::string line;
    if (!std::getline(stream, line) || line != signature)
        return false;
    lines.clear();
    while (std::getline(stream, line))
        lines.push_back(line);
    return true;
}

void OutputDir::remove_file(const std::string &name) const
{
    struct stat facts;
    if (fstatat(fd_, name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(facts.st_mode))
        unlinkat(fd_, name.c_str(), 0);
}

long long OutputDir::file_size(const std::string &name) const
{
    struct stat facts;
    if (fstatat(fd_, name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(facts.st_mode))
        return -1;
    return static_cast<long long>(facts.st_size);
}

bool OutputDir::sync_folder()
{
    if (syncfs(fd_) == 0)
        return true;
    error_ = "cannot flush " + escaped(path_) + ": " + std::strerror(errno);
    return false;
}

} // namespace studycheck
