// The standard descriptors kept from being reused, and standard output
// checked at exit (see standard_streams.h).
#include "tools/output_file/standard_streams.h"

#include "tools/terminal_text/terminal_text.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace output_file {

namespace {

bool g_closed[3] = {false, false, false};
int g_reason = 0; // why an earlier flush failed

} // namespace

void guard_standard_streams()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // The lowest free number is fd itself, all lower ones being open.
        const int placeholder = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (placeholder >= 0 && placeholder != fd)
            close(placeholder); // cannot happen; never keep a stray descriptor
        g_closed[fd] = true;
    }
}

void flush_standard_output()
{
    errno = 0;
    if (std::fflush(stdout) != 0 && g_reason == 0)
        g_reason = errno;
}

bool standard_stream_was_closed(int fd)
{
    return fd >= 0 && fd <= 2 && g_closed[fd];
}

bool standard_output_written(const char *program)
{
    const bool pending = std::ferror(stdout) != 0;
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int reason = errno != 0 ? errno : g_reason;
    if (!pending && flushed)
        return true;
    const char *why = g_closed[1]   ? "it is closed"
                      : reason != 0 ? std::strerror(reason)
                                    : "write error";
    terminal_text::print_line(stderr, program, std::string("cannot write standard output: ") + why);
    // Nothing is left to be written again when the program exits.
    __fpurge(stdout);
    clearerr(stdout);
    return false;
}

} // namespace output_file
