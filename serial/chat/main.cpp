// serialchat: a console chat over the first serial port.
//
// The port is put into the canonical 38400-baud configuration; then the
// program alternates between showing what has arrived from the far end
// (a 500 ms wait at the start of each turn) and sending a line typed at the
// keyboard, looking at the port for 10 ms after each typed character.
// Typed lines go out without their newline. The program ends when a wait or
// read at the start of a turn fails, or when standard input ends (a partly
// typed line is still sent); either way the port's saved settings are
// applied again before it is closed.
#include "serial/chat/serial.h"

#include <cstdio>
#include <cstring>
#include <termios.h>

// The port; the test build points it at a pseudo-terminal.
#ifndef SERIALCHAT_PORT
#define SERIALCHAT_PORT "/dev/ttyS0"
#endif

namespace {

constexpr int kBufferSize = 256;
constexpr int kMaxLine = 253; // typed characters kept of one line

// Takes one typed line into buf (without its newline, NUL-terminated) and
// shows what arrives on the port meanwhile. Returns the characters stored.
// Stops early at the end of standard input.
int input_data(char *buf, char *rbuf, int fd)
{
    std::printf("\n<<Send: ");
    int count = 0;
    for (;;) {
        int c = std::getchar();
        if (c == '\n' || c == EOF)
            break;
        if (count == kMaxLine)
            break; // the character just taken is dropped
        buf[count++] = static_cast<char>(c);
        if (serial_read_poll(fd, rbuf, 10, 0) > 0)
            std::printf("\n>>Recv: %s\n", rbuf);
    }
    buf[count] = '\0';
    return count;
}

bool input_ended()
{
    return std::feof(stdin) || std::ferror(stdin);
}

} // namespace

int main()
{
    int fd = serial_open(SERIALCHAT_PORT, 0);
    if (fd < 0)
        return -1;

    termios saved{};
    tcgetattr(fd, &saved);
    serial_set_canonical(fd);
    std::printf("Serial Communication...\n");

    char buf[kBufferSize];
    char rbuf[kBufferSize];
    std::memset(rbuf, 0, sizeof rbuf);
    std::memset(buf, 0, sizeof buf);

    for (;;) {
        int got = serial_read_poll(fd, rbuf, 500, 1);
        if (got < 0)
            break;
        if (got > 0)
            std::printf(">>Recv: %s\n", rbuf);
        int n = input_data(buf, rbuf, fd);
        if (n > 0)
            serial_write_poll(fd, buf, 100);
        std::memset(rbuf, 0, sizeof rbuf);
        if (input_ended())
            break;
    }

    tcsetattr(fd, TCSANOW, &saved);
    serial_close(fd);
    return 0;
}
