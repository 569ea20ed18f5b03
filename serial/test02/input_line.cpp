// The typed-line reader shared by send and recv. See input_line.h.
#include "serial/test02/input_line.h"

#include "serial/test02/serial.h"

#include <cstdio>
#include <cstring>

namespace {

// Typed characters kept of one line; the newline and the NUL follow them.
constexpr int kMaxTyped = SERIAL_LINE_BUFFER - 2;

} // namespace

extern "C" int input_data(char *buf)
{
    std::printf("\nSend: ");
    std::memset(buf, 0, SERIAL_LINE_BUFFER);

    int count = 0;
    for (;;) {
        int c = std::getchar();
        if (c == EOF) {
            if (count == 0)
                return 0; // nothing left to send
            break;        // the partly typed line still goes out
        }
        if (c == '\n')
            break;
        if (count == kMaxTyped) {
            // The line is full: the character just taken begins the next
            // line instead of being lost.
            std::ungetc(c, stdin);
            break;
        }
        buf[count++] = static_cast<char>(c);
    }
    buf[count] = '\n';
    buf[count + 1] = '\0';
    return count + 1;
}
