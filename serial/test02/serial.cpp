// The line serial library of send and recv. See serial.h for the story.
#include "serial/test02/serial.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The longest line that fits the buffer with its terminating NUL.
constexpr size_t kMaxLine = SERIAL_LINE_BUFFER - 1;

bool is_line_end(char c)
{
    return c == '\n' || c == '\r';
}

// The raw line configuration, built from a zeroed record.
termios raw_settings()
{
    termios options;
    std::memset(&options, 0, sizeof options);
    options.c_cflag = B115200 | CS8 | CLOCAL | CREAD;
    options.c_iflag = IGNPAR;
    options.c_cc[VEOF] = 4;
    options.c_cc[VTIME] = 5; // inter-byte timer, tenths of a second
    options.c_cc[VMIN] = 1;  // a read returns as soon as one byte is there
#ifndef CBAUD
    // Platforms that take the speed from the speed words rather than the
    // CBAUD bits of c_cflag.
    cfsetispeed(&options, B115200);
    cfsetospeed(&options, B115200);
#endif
    return options;
}

} // namespace

extern "C" {

int serial_open(const char *device, int mode)
{
    int flags = O_RDWR | O_NOCTTY;
    if (mode == 1 || mode == 2)
        flags |= O_NONBLOCK;
    int fd = open(device, flags);
    if (fd == -1)
        std::printf("serial_open(%s) error!\n", device);
    return fd;
}

int serial_write(int fd, const char *buf, int len)
{
    ssize_t n = write(fd, buf, static_cast<size_t>(len));
    if (n < 0)
        std::puts("serial_write() error!");
    return static_cast<int>(n);
}

int serial_read(int fd, char *buf, int mode)
{
    fcntl(fd, F_SETFL, mode == 0 ? 0 : O_NONBLOCK);
    std::memset(buf, 0, SERIAL_LINE_BUFFER);

    size_t total = 0;
    do {
        ssize_t n = read(fd, buf + total, kMaxLine - total);
        if (n <= 0)
            return -1; // failed or hung up before a line end
        total += static_cast<size_t>(n);
    } while (!is_line_end(buf[total - 1]) && total < kMaxLine);

    buf[total] = '\0';
    return static_cast<int>(total);
}

int serial_close(int fd)
{
    return close(fd);
}

void serial_setting(int fd)
{
    termios options = raw_settings();
    tcflush(fd, TCIFLUSH);
    tcsetattr(fd, TCSANOW, &options);
}

} // extern "C"
