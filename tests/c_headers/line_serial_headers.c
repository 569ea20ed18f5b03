/* The headers of send and recv as C11. Their serial operations share names
 * with serialchat's but not signatures, so they cannot be included beside
 * serial/chat/serial.h in all_headers.c. */
#include "serial/test02/input_line.h"
#include "serial/test02/line_session.h"
#include "serial/test02/serial.h"

int main(void)
{
    return SERIAL_LINE_BUFFER == 256 ? 0 : 1;
}
