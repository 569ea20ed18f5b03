/*
 * serial.h - the line serial library of send and recv.
 *
 * Principles of operation
 *   The library opens a serial device, puts it into one fixed raw
 *   configuration (115200 baud, 8N1, no flow control, no input or output
 *   processing, VMIN 1 and VTIME 5) and moves whole lines: a write sends the
 *   given bytes in one write call, and a read keeps reading until the data
 *   received ends with a newline or a carriage return. It keeps no state:
 *   every operation takes the open descriptor, and what outlives a call
 *   (line settings, blocking status) stays on the descriptor.
 *
 *   A line buffer is SERIAL_LINE_BUFFER (256) bytes: a line of at most 255
 *   bytes and its terminating NUL. Diagnostics go to standard output.
 *
 * This library shares operation names with the polled library of
 * serialchat but not their signatures; the two are never linked together.
 */
#ifndef SERIAL_TEST02_SERIAL_H
#define SERIAL_TEST02_SERIAL_H

#ifdef __cplusplus
extern "C" {
#endif

/* Size of the caller's line buffer that serial_read fills. */
enum { SERIAL_LINE_BUFFER = 256 };

/* Opens device read-write, not as controlling terminal; mode 1 or 2 also
 * non-blocking. Does not configure the line. Prints
 * "serial_open(%s) error!\n" on failure. Returns open's result. */
int serial_open(const char *device, int mode);

/* One write of len bytes, not retried when short. Prints
 * "serial_write() error!" and a newline on failure. Returns write's result. */
int serial_write(int fd, const char *buf, int len);

/* Reads one line into buf, which must hold SERIAL_LINE_BUFFER bytes.
 *
 * First makes the descriptor blocking (mode 0) or non-blocking (any other
 * mode), replacing its file status flags, and clears the whole buffer.
 * Then reads chunk after chunk into buf until the last byte of a chunk is a
 * newline or a carriage return; only the last byte of each chunk is looked
 * at, so a line end followed by more bytes in the same chunk does not end
 * the read. The line end stays in buf and is counted; a NUL follows it.
 * Returns the number of bytes read.
 *
 * Each read asks only for the room left before the last byte, so nothing is
 * ever written outside the buffer: when 255 bytes have arrived without a
 * line end, they are returned as the line (NUL at offset 255) and the rest
 * is left for the next call.
 *
 * A read that fails or returns no bytes (the far end hung up; in
 * non-blocking mode, nothing waiting) before a line end ends the call with
 * -1; buf then holds the bytes received so far, NUL-terminated. */
int serial_read(int fd, char *buf, int mode);

/* close(fd); returns its result. */
int serial_close(int fd);

/* Discards received but unread data and applies the raw 115200-baud
 * configuration at once, built fresh: nothing is kept from the port's
 * current settings, which a caller saves itself beforehand if it wants them
 * back. Outcomes are not reported. */
void serial_setting(int fd);

#ifdef __cplusplus
}
#endif

#endif /* SERIAL_TEST02_SERIAL_H */
