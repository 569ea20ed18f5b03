// recv: the answering end of the line exchange.
//
// Waits for a line from the far end and shows it, then takes an answer
// typed at the keyboard and sends it back. Ends when a read or a send
// fails, when a typed answer begins with a NUL byte (nothing is sent then),
// or when standard input has ended: an answer partly typed before the end
// is sent, and recv ends at once, its turn being complete, instead of
// waiting for a line no one may send. The port's saved settings are
// applied again before it is closed.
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
