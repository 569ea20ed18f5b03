// An input operand opened once; streams copied to a temporary file, at most
// kMaxStreamBytes of them.
#include "tools/gxtool/input_file.h"

#include "gx/core/gx_core.h"
#include "tools/gxtool/error_report.h"
#include "tools/output_file/output_file.h"
#include "tools/output_file/standard_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h> // memfd_create
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace gxtool {

namespace {

enum class Copied { kAll, kReadFailed, kWriteFailed, kTooLong };

// Copies what in holds to out, up to limit bytes; TooLong as soon as there
// is more (unless stop_at_limit, which copies the first limit bytes and
// stops). ReadFailed or WriteFailed with errno set when a read or a write
// fails.
Copied copy_up_to(int in, int out, uint64_t limit, bool stop_at_limit = false)
{
    static char buffer[64 * 1024];
    uint64_t total = 0;
    for (;;) {
        size_t want = sizeof buffer;
        if (stop_at_limit && limit - total < want)
            want = static_cast<size_t>(limit - total);
        if (want == 0)
            return Copied::kAll;
        const ssize_t got = read(in, buffer, want);
        if (got == 0)
            return Copied::kAll;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Copied::kReadFailed;
        }
        total += static_cast<uint64_t>(got);
        if (total > limit)
            return Copied::kTooLong;
        if (!output_file::write_all(out, buffer, static_cast<size_t>(got)))
            return Copied::kWriteFailed;
    }
}

// Input that cannot be read twice from its start: FIFOs, pipes named under
// /dev/fd, sockets. Devices are left to the readers, which refuse them
// unread: one that never ends (/dev/zero) would otherwise be copied up to
// the limit for nothing.
bool is_stream(const struct stat &st)
{
    return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

// A FIFO opened without waiting reads as empty until a writer comes: the
// wait for one is here, as `cat` would wait in its open.
void wait_for_writer(int fd)
{
    pollfd ready{fd, POLLIN, 0};
    while (poll(&ready, 1, -1) < 0 && errno == EINTR) {
    }
}

std::string reopen_name(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace

InputFile::~InputFile()
{
    if (own_fd_)
        close(fd_);
    if (memory_ >= 0)
        close(memory_);
}

bool InputFile::open(const char *operand, int open_code)
{
    const bool standard_input = std::strcmp(operand, "-") == 0;
    name_ = standard_input ? "standard input" : operand;
    struct stat st;
    if (standard_input) {
        if (output_file::standard_stream_was_closed(STDIN_FILENO)) {
            report_tool_error("cannot read standard input: it is closed");
            return false;
        }
        if (fstat(STDIN_FILENO, &st) == 0)
            identity_ = {output_file::input_of(st, name_)};
        return copy_to_temporary(STDIN_FILENO);
    }
    // Never waits: a FIFO without a writer opens at once, and a terminal
    // does not become the controlling one.
    const int fd = ::open(operand, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || fstat(fd, &st) != 0) {
        const int reason = errno;
        if (fd >= 0)
            close(fd);
        gx_error_code = open_code;
        errno = reason;
        report_library_error(name());
        return false;
    }
    identity_ = {output_file::input_of(st, name_)};
    // Reads wait for data from here on, as on a file opened the usual way.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        (void)fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (is_stream(st)) {
        // A pipe is read once, here; the readers get the copy.
        if (S_ISFIFO(st.st_mode))
            wait_for_writer(fd);
        const bool copied = copy_to_temporary(fd);
        close(fd);
        return copied;
    }
    fd_ = fd;
    own_fd_ = true;
    path_ = reopen_name(fd);
    return true;
}

const char *InputFile::reader_path(image_loader::Format reader)
{
    if (reader != image_loader::Format::kBmp || !own_fd_)
        return path();
    if (memory_ < 0) {
        struct stat st;
        if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
            return path(); // the reader refuses it unread
        memory_ = memfd_create("gxtool-input", MFD_CLOEXEC);
        if (memory_ < 0)
            return path();
        if (lseek(fd_, 0, SEEK_SET) != 0 ||
            copy_up_to(fd_, memory_, kMaxStreamBytes, true) != Copied::kAll) {
            close(memory_);
            memory_ = -1;
            return path();
        }
        memory_path_ = reopen_name(memory_);
    }
    return memory_path_.c_str();
}

bool InputFile::copy_to_temporary(int in)
{
    const char *tmpdir = std::getenv("TMPDIR");
    const std::string folder = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    const std::string where = "the temporary folder " + folder +
                              (tmpdir != nullptr && *tmpdir != '\0' ? " (TMPDIR)" : "");
    if (!copy_.create(folder, "gxtool-input", false)) {
        report_tool_error("cannot copy %s to %s: %s", name(), where.c_str(), std::strerror(errno));
        return false;
    }
    path_ = copy_.path();
    fd_ = copy_.fd();
    const Copied copied = copy_up_to(in, copy_.fd(), kMaxStreamBytes);
    if (copied == Copied::kTooLong) {
        report_tool_error("cannot read %s: longer than %llu bytes, more than any picture or font "
                          "gxtool reads",
                          name(), static_cast<unsigned long long>(kMaxStreamBytes));
        copy_.remove();
        return false;
    }
    if (copied == Copied::kReadFailed || copied == Copied::kWriteFailed) {
        // A full temporary folder is told as such, not as a fault of the input.
        if (copied == Copied::kReadFailed)
            report_tool_error("cannot read %s: %s", name(), std::strerror(errno));
        else
            report_tool_error("cannot copy %s to %s: %s", name(), where.c_str(),
                              std::strerror(errno));
        copy_.remove();
        return false;
    }
    return true;
}

} // namespace gxtool
