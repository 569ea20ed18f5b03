// Standard input and pipes copied to a temporary file for the library's
// readers.
#include "tools/gxtool/input_file.h"

#include "tools/gxtool/error_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace gxtool {

namespace {

// Copies everything readable from in to out; false with errno on failure.
bool copy_all(int in, int out)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(out, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno != EINTR)
                return false;
            if (put > 0)
                done += put;
        }
    }
}

// Input that cannot be read twice from its start: FIFOs, pipes named under
// /dev/fd, sockets. Devices are left to the readers: one that never ends
// (/dev/zero) would otherwise be copied until the disk is full.
bool is_stream(const struct stat &st)
{
    return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

} // namespace

InputFile::~InputFile()
{
    if (temporary_)
        unlink(path_.c_str());
}

bool InputFile::open(const char *operand)
{
    const bool standard_input = std::strcmp(operand, "-") == 0;
    name_ = standard_input ? "standard input" : operand;
    int in = STDIN_FILENO;
    if (!standard_input) {
        path_ = operand;
        struct stat st;
        if (stat(operand, &st) != 0 || !is_stream(st))
            return true;
        // A pipe is read once, here: gxtool would otherwise look at its
        // first bytes and then have the library open it again, missing them.
        in = ::open(operand, O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return true; // the library's open says why
    }
    const bool copied = copy_to_temporary(in);
    if (!standard_input)
        close(in);
    return copied;
}

bool InputFile::copy_to_temporary(int in)
{
    const char *folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder != nullptr && *folder ? folder : "/tmp") +
                          "/gxtool-input.XXXXXX";
    const int fd = mkstemp(&pattern[0]);
    if (fd < 0) {
        report_tool_error("cannot read %s: %s", name(), std::strerror(errno));
        return false;
    }
    path_ = pattern;
    temporary_ = true;
    const bool copied = copy_all(in, fd);
    const int saved = errno;
    if (close(fd) != 0 || !copied) {
        report_tool_error("cannot read %s: %s", name(), std::strerror(copied ? errno : saved));
        return false;
    }
    return true;
}

} // namespace gxtool
