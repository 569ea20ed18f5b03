// Standard input and pipes copied to a temporary file for the library's
// readers, at most kMaxStreamBytes of them.
#include "tools/gxtool/input_file.h"

#include "tools/gxtool/error_report.h"
#include "tools/output_file/output_file.h"
#include "tools/output_file/standard_streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace gxtool {

namespace {

enum class Copied { kAll, kReadFailed, kWriteFailed, kTooLong };

// Copies what in holds to out, up to limit bytes; TooLong as soon as there
// is more. ReadFailed or WriteFailed with errno set when a read or a write
// fails.
Copied copy_up_to(int in, int out, uint64_t limit)
{
    static char buffer[64 * 1024];
    uint64_t total = 0;
    for (;;) {
        const ssize_t got = read(in, buffer, sizeof buffer);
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
// /dev/fd, sockets. Devices are left to the readers: one that never ends
// (/dev/zero) would otherwise be copied up to the limit for nothing.
bool is_stream(const struct stat &st)
{
    return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

} // namespace

bool InputFile::open(const char *operand)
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
    path_ = operand;
    if (stat(operand, &st) != 0)
        return true; // the library's open says why
    identity_ = {output_file::input_of(st, name_)};
    if (!is_stream(st))
        return true;
    // A pipe is read once, here: gxtool would otherwise look at its first
    // bytes and then have the library open it again, missing them.
    const int in = ::open(operand, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return true; // the library's open says why
    const bool copied = copy_to_temporary(in);
    close(in);
    return copied;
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
