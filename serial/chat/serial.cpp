// The polled serial port library of serialchat. See serial.h for the story.
#include "serial/chat/serial.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Every read asks for at most this many bytes, whatever the caller's buffer.
constexpr size_t kReadChunk = 4;

enum class Line { Canonical, NonCanonical };

// Builds the chat configuration from a zeroed record; nothing is taken from
// the port's current settings.
termios chat_settings(Line line)
{
    termios t;
    std::memset(&t, 0, sizeof t);
    t.c_cflag = B38400 | CRTSCTS | CS8 | CLOCAL | CREAD;
    if (line == Line::Canonical) {
        t.c_iflag = IGNPAR | ICRNL;
        t.c_lflag = ICANON;
        t.c_cc[VEOF] = 4; // Ctrl-D
        t.c_cc[VMIN] = 1;
    } else {
        t.c_iflag = IGNPAR;
        t.c_cc[VMIN] = 5;
    }
    t.c_cc[VTIME] = 0;
#ifndef CBAUD
    // Platforms that take the speed from the speed words rather than the
    // CBAUD bits of c_cflag.
    cfsetispeed(&t, B38400);
    cfsetospeed(&t, B38400);
#endif
    return t;
}

void apply(int fd, const termios &t)
{
    tcflush(fd, TCIFLUSH);
    tcsetattr(fd, TCSANOW, &t);
}

int read_chunk(int fd, char *buf)
{
    ssize_t n = read(fd, buf, kReadChunk);
    if (n >= 0)
        buf[n] = '\0';
    return static_cast<int>(n);
}

int write_string(int fd, const char *buf)
{
    ssize_t n = write(fd, buf, std::strlen(buf));
    if (n < 0)
        std::printf("serial_write() error!\n");
    return static_cast<int>(n);
}

struct Wait {
    int count;  // the waiting call's result
    bool ready; // ready in the wanted direction
};

Wait wait_poll(int fd, bool for_write, int msec)
{
    pollfd p = {fd, static_cast<short>(for_write ? POLLOUT : POLLIN), 0};
    int rc = poll(&p, 1, msec);
    return {rc, rc > 0 && (p.revents & p.events) != 0};
}

Wait wait_select(int fd, bool for_write, int seconds)
{
    if (fd < 0) {
        errno = EBADF; // as select reports a descriptor that is not open
        return {-1, false};
    }
    if (fd >= FD_SETSIZE) {
        // A descriptor set cannot hold this descriptor: wait with poll,
        // failing where select would.
        if (seconds < 0) {
            errno = EINVAL;
            return {-1, false};
        }
        const long long msec = std::min<long long>(static_cast<long long>(seconds) * 1000, INT_MAX);
        return wait_poll(fd, for_write, static_cast<int>(msec));
    }
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    timeval tv = {seconds, 0};
    int rc = select(fd + 1, for_write ? nullptr : &set, for_write ? &set : nullptr, nullptr, &tv);
    return {rc, rc > 0 && FD_ISSET(fd, &set)};
}

// The result rules shared by the four waiting operations.
struct Messages {
    const char *failed;
    const char *timed_out; // printf format with the timeout argument
};

int write_after(int fd, const char *buf, Wait w, const Messages &m, int timeout)
{
    if (w.count < 0) {
        std::printf("%s", m.failed);
        return w.count;
    }
    if (w.count == 0) {
        std::printf(m.timed_out, timeout);
        return 0;
    }
    return w.ready ? write_string(fd, buf) : w.count;
}

int read_after(int fd, char *buf, Wait w, const Messages &m, int timeout, bool report_timeout)
{
    if (w.count < 0) {
        std::printf("%s", m.failed);
        return w.count;
    }
    if (w.count == 0) {
        if (report_timeout)
            std::printf(m.timed_out, timeout);
        return 0;
    }
    return w.ready ? read_chunk(fd, buf) : w.count;
}

constexpr Messages kWriteSelect = {"writing(select) failed.\n",
                                   "writing(select) timeout(%d sec).\n"};
constexpr Messages kWritePoll = {"writing(poll) failed.\n", "writing(poll) timeout(%d msec).\n"};
constexpr Messages kReadSelect = {"reading(select) failed.\n",
                                  "reading(select) timeout(%d sec).\n"};
constexpr Messages kReadPoll = {"reading(poll) failed.\n", "reading(poll) timeout(%d msec).\n"};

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

int serial_write(int fd, const char *buf)
{
    return write_string(fd, buf);
}

int serial_write_select(int fd, const char *buf, int timeout)
{
    return write_after(fd, buf, wait_select(fd, true, timeout), kWriteSelect, timeout);
}

int serial_write_poll(int fd, const char *buf, int timeout)
{
    return write_after(fd, buf, wait_poll(fd, true, timeout), kWritePoll, timeout);
}

int serial_read(int fd, char *buf, int mode)
{
    fcntl(fd, F_SETFL, mode != 0 ? O_NONBLOCK : 0);
    return read_chunk(fd, buf);
}

int serial_read_select(int fd, char *buf, int timeout)
{
    return read_after(fd, buf, wait_select(fd, false, timeout), kReadSelect, timeout, true);
}

int serial_read_poll(int fd, char *buf, int timeout, int verbose)
{
    return read_after(fd, buf, wait_poll(fd, false, timeout), kReadPoll, timeout, verbose != 0);
}

int serial_close(int fd)
{
    return close(fd);
}

void serial_set_canonical(int fd)
{
    apply(fd, chat_settings(Line::Canonical));
}

void serial_set_non_canonical(int fd)
{
    apply(fd, chat_settings(Line::NonCanonical));
}

} // extern "C"
