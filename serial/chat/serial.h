/*
 * serial.h - the polled serial port library of serialchat.
 *
 * Principles of operation
 *   The library opens a serial device, puts it into one of two fixed line
 *   configurations (38400 baud, 8N1, RTS/CTS, canonical or not) and moves
 *   data with three styles of waiting: none (plain read and write), select
 *   with a timeout in whole seconds, and poll with a timeout in milliseconds.
 *   It keeps no state: every operation takes the open descriptor, and what
 *   outlives a call (line settings, blocking status) stays on the descriptor.
 *
 *   Reads take at most 4 bytes at a time and put a NUL after the data, so a
 *   read buffer must hold at least 5 bytes. Writes send the whole
 *   NUL-terminated string in one write call. Diagnostics go to standard
 *   output with printf.
 *
 * Waiting operations return, in this order of tests: the negative wait
 * result after printing the failure message; 0 after a timeout (with the
 * timeout message, which serial_read_poll prints only when verbose is set);
 * the transfer's result when the descriptor is ready in the wanted
 * direction; otherwise the wait's positive count, with nothing transferred.
 *
 * The select variants wait with poll instead when the descriptor is
 * FD_SETSIZE or more, which a descriptor set cannot hold; the results and
 * messages are the same. A negative descriptor, which no set can hold
 * either, is refused without calling select: the wait fails at once with
 * errno EBADF (as select reports a descriptor that is not open), so the
 * caller sees the failure message and a negative result, never a wait for
 * the timeout.
 */
#ifndef SERIAL_CHAT_SERIAL_H
#define SERIAL_CHAT_SERIAL_H

#ifdef __cplusplus
extern "C" {
#endif

/* Opens device read-write, not as controlling terminal; mode 1 or 2 also
 * non-blocking. Prints "serial_open(%s) error!\n" on failure. */
int serial_open(const char *device, int mode);

/* One write of strlen(buf) bytes; prints "serial_write() error!\n" on failure. */
int serial_write(int fd, const char *buf);
int serial_write_select(int fd, const char *buf, int timeout);
int serial_write_poll(int fd, const char *buf, int timeout);

/* Sets the descriptor blocking (mode 0) or non-blocking, then reads at most
 * 4 bytes and puts a NUL after them. */
int serial_read(int fd, char *buf, int mode);
int serial_read_select(int fd, char *buf, int timeout);
int serial_read_poll(int fd, char *buf, int timeout, int verbose);

int serial_close(int fd);

/* Apply the chat line configuration, canonical (line input, CR mapped to
 * NL, Ctrl-D as end of file) or not (VMIN 5, VTIME 0). Received but unread
 * data is discarded first. Outcomes are not reported. */
void serial_set_canonical(int fd);
void serial_set_non_canonical(int fd);

#ifdef __cplusplus
}
#endif

#endif /* SERIAL_CHAT_SERIAL_H */
