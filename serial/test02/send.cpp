// send: the speaking end of the line exchange.
//
// Takes a line typed at the keyboard, sends it over the port, waits for the
// far end's answer line and shows it, then takes the next typed line. Ends
// when a send or a read fails, when a typed line begins with a NUL byte
// (nothing is sent then), or when standard input has ended: a line partly
// typed before the end is sent, and send still waits for its answer and
// shows it, which completes its turn. The port's saved settings are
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

    char buf[SERIAL_LINE_BUFFER];
    int len = input_data(buf);
    while (len > 0 && buf[0] != '\0') {
        if (serial_write(fd, buf, len) < 0)
            break;
        if (serial_read(fd, buf, 0) < 0)
            break;
        std::printf("Recv: %s\n", buf);
        len = input_data(buf);
    }

    line_session_end(fd, &options);
    return 0;
}
