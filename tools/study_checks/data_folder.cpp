// Resolving names below the data folder one component at a time.
#include "tools/study_checks/data_folder.h"

#include "tools/output_file/output_file.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h> // memfd_create
#include <unistd.h>
#include <vector>

namespace studycheck {

const char kLeavesFolder[] =
    "leaves the data folder: the device would read outside its stick there";

namespace {

// The links followed in one name, as the kernel allows (ELOOP past it).
constexpr int kMostLinks = 40;

void split_into(std::deque<std::string> &parts, const std::string &name, bool front)
{
    std::vector<std::string> found;
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        if (!part.empty() && part != ".")
            found.push_back(part);
        start = end + 1;
    }
    if (front)
        parts.insert(parts.begin(), found.begin(), found.end());
    else
        parts.insert(parts.end(), found.begin(), found.end());
}

// The folders walked through, the data folder's own descriptor first (not
// owned); closes the others.
class FolderStack {
public:
    explicit FolderStack(int root) { fds_.push_back(root); }
    ~FolderStack()
    {
        for (std::size_t i = 1; i < fds_.size(); ++i)
            close(fds_[i]);
    }
    FolderStack(const FolderStack &) = delete;
    FolderStack &operator=(const FolderStack &) = delete;
    int top() const { return fds_.back(); }
    bool at_root() const { return fds_.size() == 1; }
    void push(int fd) { fds_.push_back(fd); }
    void pop()
    {
        close(fds_.back());
        fds_.pop_back();
    }

private:
    std::vector<int> fds_;
};

// The target of the link part in folder, or false when part is no link.
bool link_target(int folder, const std::string &part, std::string &target)
{
    char buffer[4096];
    const ssize_t n = readlinkat(folder, part.c_str(), buffer, sizeof buffer);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof buffer)
        return false;
    target.assign(buffer, static_cast<std::size_t>(n));
    return true;
}

struct Walked {
    Refusal refusal = Refusal::None;
    int error = 0;
    int fd = -1; // the file opened for reading (want_file) when None
};

Refusal refusal_of(int error)
{
    return error == ENOENT || error == ENOTDIR ? Refusal::Missing : Refusal::Unreadable;
}

// A folder reached by the walk, opened for listing: its names are read
// from the descriptor the walk holds, never by name.
int listing_of(int folder)
{
    return openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Walks name below root. With want_file the last part is opened for
// reading when it is a regular file; without, it is followed as a folder
// (opened for listing, with list).
Walked walk(int root, const std::string &name, bool want_file, bool list = false)
{
    Walked result;
    if (name.empty())
        return {Refusal::Missing, ENOENT, -1};
    if (name[0] == '/')
        return {Refusal::Outside, 0, -1};
    std::deque<std::string> parts;
    split_into(parts, name, false);
    if (parts.empty()) // the data folder itself
        return {want_file ? Refusal::NotRegular : Refusal::None, 0,
                !want_file && list ? listing_of(root) : -1};
    FolderStack folders(root);
    int links = 0;
    while (!parts.empty()) {
        const std::string part = parts.front();
        parts.pop_front();
        const bool last = parts.empty();
        if (part == "..") {
            if (folders.at_root())
                return {Refusal::Outside, 0, -1};
            folders.pop();
            if (last && want_file)
                return {Refusal::NotRegular, 0, -1};
            continue;
        }
        // Looked at without following it, nor opening it for reading.
        const int look = openat(folders.top(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (look < 0)
            return {refusal_of(errno), errno, -1};
        struct stat facts;
        const bool seen = fstat(look, &facts) == 0;
        const int error = errno;
        if (!seen) {
            close(look);
            return {Refusal::Unreadable, error, -1};
        }
        if (S_ISLNK(facts.st_mode)) {
            close(look);
            std::string target;
            if (++links > kMostLinks)
                return {Refusal::Unreadable, ELOOP, -1};
            if (!link_target(folders.top(), part, target))
                return {Refusal::Unreadable, errno, -1};
            if (!target.empty() && target[0] == '/')
                return {Refusal::Outside, 0, -1};
            split_into(parts, target, true);
            if (parts.empty()) // a link to "." or "": the folder it lies in
                return {want_file ? Refusal::NotRegular : Refusal::None, 0,
                        !want_file && list ? listing_of(folders.top()) : -1};
            continue;
        }
        if (S_ISDIR(facts.st_mode) && !(last && want_file)) {
            folders.push(look);
            continue;
        }
        close(look);
        if (!last)
            return {Refusal::Missing, ENOTDIR, -1};
        if (!want_file)
            return result; // not a folder: the names below it are missing
        if (!S_ISREG(facts.st_mode))
            return {Refusal::NotRegular, 0, -1};
        // Opened for reading only now that it was seen to be a regular file;
        // O_NOFOLLOW and O_NONBLOCK keep a link or a FIFO swapped in since
        // from being followed or waited on, and fstat below sees it.
        const int fd = openat(folders.top(), part.c_str(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ELOOP && ++links <= kMostLinks) {
                parts.push_front(part); // became a link: walked again
                continue;
            }
            return {refusal_of(errno), errno, -1};
        }
        return {Refusal::None, 0, fd};
    }
    if (list)
        result.fd = listing_of(folders.top());
    return result; // followed to a folder
}

} // namespace

DataFile::~DataFile()
{
    if (fd_ >= 0)
        close(fd_);
}

DataFile::DataFile(DataFile &&other) noexcept
    : fd_(other.fd_), refusal_(other.refusal_), error_(other.error_), facts_(other.facts_)
{
    other.fd_ = -1;
}

DataFile &DataFile::operator=(DataFile &&other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = other.fd_;
        refusal_ = other.refusal_;
        error_ = other.error_;
        facts_ = other.facts_;
        other.fd_ = -1;
    }
    return *this;
}

std::string DataFile::reopen_name() const
{
    return "/proc/self/fd/" + std::to_string(fd_);
}

DataFolder::DataFolder() : root_(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC))
{
}

DataFolder::~DataFolder()
{
    if (root_ >= 0)
        close(root_);
}

DataFile DataFolder::open(const std::string &name, std::uint64_t max_bytes) const
{
    DataFile file;
    const Walked walked = walk(root_, name, true);
    file.refusal_ = walked.refusal;
    file.error_ = walked.error;
    if (walked.fd < 0)
        return file;
    // Judged on what was opened.
    if (fstat(walked.fd, &file.facts_) != 0) {
        file.refusal_ = Refusal::Unreadable;
        file.error_ = errno;
    } else if (!S_ISREG(file.facts_.st_mode)) {
        file.refusal_ = Refusal::NotRegular;
    } else if (static_cast<std::uint64_t>(file.facts_.st_size) > max_bytes) {
        file.refusal_ = Refusal::TooLarge;
    } else {
        const int flags = fcntl(walked.fd, F_GETFL);
        if (flags >= 0 && fcntl(walked.fd, F_SETFL, flags & ~O_NONBLOCK) == 0) {
            file.fd_ = walked.fd;
            return file;
        }
        file.refusal_ = Refusal::Unreadable;
        file.error_ = errno;
    }
    close(walked.fd);
    return file;
}

bool DataFolder::leaves(const std::string &name) const
{
    // Pages name the same path again and again: its links are followed once.
    const auto known = leaving_.find(name);
    if (known != leaving_.end())
        return known->second;
    const bool out = walk(root_, name, false).refusal == Refusal::Outside;
    leaving_.emplace(name, out);
    return out;
}

const std::vector<std::string> &DataFolder::names_in(const std::string &folder) const
{
    const auto known = listings_.find(folder);
    if (known != listings_.end())
        return known->second;
    std::vector<std::string> &names = listings_[folder];
    const Walked walked = walk(root_, folder.empty() ? "." : folder, false, true);
    if (walked.refusal != Refusal::None || walked.fd < 0) {
        if (walked.fd >= 0)
            close(walked.fd);
        return names;
    }
    DIR *dir = fdopendir(walked.fd);
    if (dir == nullptr) {
        close(walked.fd);
        return names;
    }
    for (dirent *entry; (entry = readdir(dir)) != nullptr;) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    return names;
}

int memory_copy(const DataFile &file)
{
    if (!file.ok())
        return -1;
    const int memory = memfd_create("studycheck-picture", MFD_CLOEXEC);
    if (memory < 0)
        return -1;
    char buffer[65536];
    off_t at = 0;
    for (;;) {
        const ssize_t n = pread(file.fd(), buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || !output_file::write_all(memory, buffer, static_cast<std::size_t>(n))) {
            if (n == 0)
                return memory;
            close(memory);
            return -1;
        }
        at += n;
        // A file that grows while it is copied is taken to its size when opened.
        if (static_cast<std::uint64_t>(at) >= file.size())
            return memory;
    }
}

std::string refusal_text(const DataFile &file, std::uint64_t max_bytes)
{
    switch (file.refusal()) {
    case Refusal::None:
        return {};
    case Refusal::Outside:
        return kLeavesFolder;
    case Refusal::Missing:
        return "not found";
    case Refusal::NotRegular:
        return "is not a file";
    case Refusal::TooLarge:
        return "is " + std::to_string(file.size()) + " bytes long, more than the " +
               std::to_string(max_bytes) + " the readers take";
    case Refusal::Unreadable:
        return std::string("cannot be read (") + std::strerror(file.error()) + ")";
    }
    return {};
}

} // namespace studycheck
