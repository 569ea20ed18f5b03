// The common start and end of send and recv. See line_session.h.
#include "serial/test02/line_session.h"

#include "serial/test02/serial.h"

#include <cstdio>

// The port; the test build points it at a pseudo-terminal.
#ifndef SERIAL_LINE_PORT
#define SERIAL_LINE_PORT "/dev/ttyAMA0"
#endif

extern "C" {

int line_session_start(struct termios *options)
{
    int fd = serial_open(SERIAL_LINE_PORT, 0);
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
