// Creating the output folder and replacing files in it only when complete,
// through the host tools' one writer.
#include "tools/studycheck/preview/output_dir.h"

#include "tools/context_png/context_png.h"
#include "tools/output_file/output_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace studycheck {

OutputDir::OutputDir(const std::string &path)
{
    if (path.empty() || !output_file::make_folders(path)) {
        error_ = "cannot create " + path + ": " + std::strerror(errno);
        return;
    }
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) {
        error_ = "cannot resolve " + path + ": " + std::strerror(errno);
        return;
    }
    absolute_ = resolved;
}

template <typename Fill>
bool OutputDir::write(const std::string &name, Fill fill)
{
    const std::string target = absolute_ + "/" + name;
    // Anything but a regular file (a link, a FIFO) is left as it is.
    output_file::OutputFile out(output_file::NonRegular::kRefuse);
    std::FILE *stream = out.open(target.c_str());
    if (stream != nullptr && fill(stream) && out.commit(synced_))
        return true;
    const int reason = errno;
    if (out.refused())
        error_ = target + " " + out.failure();
    else
        error_ = "cannot write " + target + ": " +
                 (out.failure().empty() ? std::strerror(reason) : out.failure());
    return false;
}

bool OutputDir::write_png(const std::string &name, gx_dc *dc)
{
    return write(name,
                 [&](std::FILE *stream) { return context_write_png_stream(dc, stream) == 0; });
}

bool OutputDir::write_text(const std::string &name, const std::string &text)
{
    return write(name, [&](std::FILE *stream) {
        return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    });
}

} // namespace studycheck

// Looking at and reading back the folder's own small files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace studycheck {

long long OutputDir::file_size(const std::string &name) const
{
    struct stat facts;
    if (lstat((absolute_ + "/" + name).c_str(), &facts) != 0 || !S_ISREG(facts.st_mode))
        return -1;
    return static_cast<long long>(facts.st_size);
}

bool OutputDir::read_small(const std::string &name, std::size_t limit, std::string &text) const
{
    // Only a regular file is opened (a device is never), and judged again once open.
    if (file_size(name) < 0)
        return false;
    const int fd = open((absolute_ + "/" + name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat facts;
    bool ok = fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode) &&
              static_cast<unsigned long long>(facts.st_size) <= limit;
    text.clear();
    char buffer[1 << 16];
    while (ok) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
        ok = text.size() <= limit;
    }
    close(fd);
    return ok;
}

} // namespace studycheck

namespace studycheck {

bool OutputDir::sync_folder()
{
    const int fd = open(absolute_.c_str(), O_RDONLY | O_DIRECTORY);
    const bool ok = fd >= 0 && syncfs(fd) == 0;
    if (!ok)
        error_ = "cannot flush " + absolute_ + ": " + std::strerror(errno);
    if (fd >= 0)
        close(fd);
    return ok;
}

} // namespace studycheck
