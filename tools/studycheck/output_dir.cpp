// Creating the output folder and replacing files in it only when complete.
#include "tools/studycheck/output_dir.h"

#include "tools/context_png/context_png.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace studycheck {

namespace {

// mkdir -p: each missing folder of path is made in turn.
bool make_folders(const std::string &path)
{
    // Each prefix of path that ends just before a '/' or at the path's end names one folder, and
    // they are checked from the top down: "a/b/c" gives "a", "a/b" and "a/b/c". Starting end at 1
    // skips the empty prefix of an absolute path.
    for (std::size_t end = 1; end <= path.size(); ++end) {
        if (end != path.size() && path[end] != '/')
            continue;
        const std::string folder = path.substr(0, end);
        struct stat facts;
        // A name that already exists is accepted only when it is a folder; anything else stops the
        // walk, with errno set to ENOTDIR for the caller's message.
        if (stat(folder.c_str(), &facts) == 0) {
            if (!S_ISDIR(facts.st_mode)) {
                errno = ENOTDIR;
                return false;
            }
            continue;
        }
        // EEXIST is tolerated because the folder may appear between the stat and the mkdir.
        if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

OutputDir::OutputDir(const std::string &path)
{
    // This failure and a realpath failure both leave absolute_ empty, with the reason in error_.
    if (path.empty() || !make_folders(path)) {
        error_ = "cannot create " + path + ": " + std::strerror(errno);
        return;
    }
    // realpath makes the folder absolute, so later writes do not depend on the working directory.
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
    struct stat facts;
    // lstat does not follow links, so a symbolic link, folder or other non-regular entry at the
    // target name is refused, not replaced.
    if (lstat(target.c_str(), &facts) == 0 && !S_ISREG(facts.st_mode)) {
        error_ = target + " exists and is not a regular file: left as it is";
        return false;
    }
    // The temporary file is a dot-name in the same folder, with six X's that mkstemp replaces, so
    // the rename onto target stays within one file system.
    std::string temporary = absolute_ + "/." + name + ".XXXXXX";
    const int fd = mkstemp(&temporary[0]);
    if (fd < 0) {
        error_ = "cannot create a file in " + absolute_ + ": " + std::strerror(errno);
        return false;
    }
    // mkstemp gives 0600; output files get the usual mode under the umask.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    // The descriptor is closed because fill reopens the temporary file by its path.
    close(fd);
    // target is replaced only after fill succeeds, so it holds either the old file or the complete
    // new one; on either failure the temporary file is removed.
    if (!fill(temporary) || rename(temporary.c_str(), target.c_str()) != 0) {
        error_ = "cannot write " + target;
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool OutputDir::write_png(const std::string &name, gx_dc *dc)
{
    return write(name, [&](const std::string &path) { return context_write_png(dc, path.c_str()) == 0; });
}

bool OutputDir::write_text(const std::string &name, const std::string &text)
{
    return write(name, [&](const std::string &path) {
        std::FILE *file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            return false;
        const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        return std::fclose(file) == 0 && written;
    });
}

} // namespace studycheck
