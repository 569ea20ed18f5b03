// serialchat: a console chat over the first serial port.
//
// The port is /dev/ttyS0 (the build-time constant SERIALCHAT_PORT). The
// environment variable SERIALCHAT_PORT, when set and not empty, names
// another port at run time, for example one end of a pseudo-terminal pair;
// an empty or unset variable leaves the built-in port. The program reads no
// arguments.
//
// The port is put into the canonical 38400-baud configuration; then the
// program alternates between showing what has arrived from the far end
// (a 500 ms wait at the start of each turn) and sending a line typed at the
// keyboard, looking at the port for 10 ms after each typed character.
// Typed lines go out without their newline; a typed line longer than 253
// characters goes out as lines of 253 and the rest, no character lost
// (300 typed characters: 253, then 47). The program ends when a wait or
// read at the start of a turn fails, or when standard input ends (a partly
// typed line is still sent); either way the port's saved settings are
// applied again before it is closed.
#include "serial/chat/serial.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <termios.h>

// The built-in port, a build-time constant; the test build points it at a
// pseudo-terminal.
#ifndef SERIALCHAT_PORT
#define SERIALCHAT_PORT "/dev/ttyS0"
#endif

namespace {

// The environment variable that names the port at run time.
constexpr const char *kPortVariable = "SERIALCHAT_PORT";

// The port named in the environment, or the built-in one when the variable
// is unset or empty.
const char *chat_port()
{
    const char *named = std::getenv(kPortVariable);
    return named != nullptr && named[0] != '\0' ? named : SERIALCHAT_PORT;
}

constexpr int kBufferSize = 256;
constexpr int kMaxLine = 253; // typed characters kept of one line

// Takes one typed line into buf (without its newline, NUL-terminated) and
// shows what arrives on the port meanwhile. Returns the characters stored.
// A longer typed line is cut after kMaxLine characters and the rest is the
// next line, nothing dropped. Stops early at the end of standard input.
int input_data(char *buf, char *rbuf, int fd)
{
    std::printf("\n<<Send: ");
    int count = 0;
    for (;;) {
        int c = std::getchar();
        if (c == '\n' || c == EOF)
            break;
        if (count == kMaxLine) {
            // The line is full: the character just taken begins the next
            // line instead of being lost.
            std::ungetc(c, stdin);
            break;
        }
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
    int fd = serial_open(chat_port(), 0);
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
