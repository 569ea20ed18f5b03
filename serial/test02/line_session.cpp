// The common start and end of send and recv. See line_session.h.
#include "serial/test02/line_session.h"

#include "serial/test02/serial.h"

#include <cstdio>
#include <cstdlib>

// The built-in port, a build-time constant; the test build points it at a
// pseudo-terminal.
#ifndef SERIAL_LINE_PORT
#define SERIAL_LINE_PORT "/dev/ttyAMA0"
#endif

namespace {

// The environment variable that names the port at run time.
constexpr const char *kPortVariable = "SERIAL_LINE_PORT";

// The port named in the environment, or the built-in one when the variable
// is unset or empty.
const char *line_port()
{
    const char *named = std::getenv(kPortVariable);
    return named != nullptr && named[0] != '\0' ? named : SERIAL_LINE_PORT;
}

} // namespace

extern "C" {

int line_session_start(struct termios *options)
{
    int fd = serial_open(line_port(), 0);
    if (fd < 0)
        return -1;
    tcgetattr(fd, options);
    serial_setting(fd);
    std::printf("sizeof buffer=%d\n", SERIAL_LINE_BUFFER);
    return fd;
}

void line_session_end(int fd, const struct termios *options)
{
    tcsetattr(fd, TCSANOW, options);
    serial_close(fd);
}

} // extern "C"
