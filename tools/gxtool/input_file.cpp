// Standard input copied to a temporary file for the library's readers.
#include "tools/gxtool/input_file.h"

#include "tools/gxtool/error_report.h"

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

} // namespace

InputFile::~InputFile()
{
    if (temporary_)
        unlink(path_.c_str());
}

bool InputFile::open(const char *operand)
{
    if (std::strcmp(operand, "-") != 0) {
        path_ = name_ = operand;
        return true;
    }
    name_ = "standard input";
    const char *folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder != nullptr && *folder ? folder : "/tmp") +
                          "/gxtool-stdin.XXXXXX";
    const int fd = mkstemp(&pattern[0]);
    if (fd < 0) {
        report_tool_error("cannot read standard input: %s", std::strerror(errno));
        return false;
    }
    path_ = pattern;
    temporary_ = true;
    const bool copied = copy_all(STDIN_FILENO, fd);
    const int saved = errno;
    if (close(fd) != 0 || !copied) {
        report_tool_error("cannot read standard input: %s", std::strerror(copied ? errno : saved));
        return false;
    }
    return true;
}

} // namespace gxtool
