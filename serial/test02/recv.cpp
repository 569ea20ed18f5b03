// recv: the answering end of the line exchange.
//
// Waits for a line from the far end and shows it, then takes an answer
// typed at the keyboard and sends it back. Ends when a read or a send
// fails, when a typed answer begins with a NUL byte (nothing is sent then),
// or when standard input has ended: an answer partly typed before the end
// is sent, and recv ends at once, its turn being complete, instead of
// waiting for a line no one may send. The port's saved settings are
// applied again before it is closed.
//
// The port is /dev/ttyAMA0 (the build-time constant SERIAL_LINE_PORT). The
// environment variable SERIAL_LINE_PORT, when set and not empty, names
// another port at run time, so that send and recv can talk over the two
// ends of a pseudo-terminal pair; an empty or unset variable leaves the
// built-in port. A typed line of more than 254 characters goes out as
// lines of 254 and the rest, nothing lost. The program reads no arguments.
#include "serial/test02/input_line.h"
#include "serial/test02/line_session.h"
#include "serial/test02/serial.h"

#include <cstdio>

int main()
{
    termios options{};
    int fd = line_session_start(&options);
    if (fd < 0)
        return -1;

    std::puts("waiting...");
    char buf[SERIAL_LINE_BUFFER];
    for (;;) {
        if (serial_read(fd, buf, 0) < 0)
            break;
        std::printf("Recv: %s\n", buf);
        int len = input_data(buf);
        if (len <= 0 || buf[0] == '\0')
            break;
        if (serial_write(fd, buf, len) < 0)
            break;
        if (std::feof(stdin))
            break; // that was the last answer
    }

    line_session_end(fd, &options);
    return 0;
}
