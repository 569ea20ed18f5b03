/*
 * line_session.h - the common start and end of send and recv.
 *
 * Both programs work on one port: /dev/ttyAMA0, the build-time constant
 * SERIAL_LINE_PORT (the test build points it at a pseudo-terminal), unless
 * the environment variable SERIAL_LINE_PORT names another one at run time;
 * an empty or unset variable leaves the built-in port. The start opens the
 * port, saves its settings and applies the raw line configuration; the end
 * applies the saved settings again and closes the port.
 */
#ifndef SERIAL_TEST02_LINE_SESSION_H
#define SERIAL_TEST02_LINE_SESSION_H

#include <termios.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the port (the variable's, else the built-in one) blocking, saves
 * its settings into *options (a failure to read them is ignored), applies
 * the raw configuration and prints
 * "sizeof buffer=%d\n" with the line buffer size. Returns the descriptor,
 * or -1 when the port cannot be opened (the library has printed
 * "serial_open(%s) error!\n"; no settings were touched). */
int line_session_start(struct termios *options);

/* Applies *options again at once (the outcome is ignored) and closes fd. */
void line_session_end(int fd, const struct termios *options);

#ifdef __cplusplus
}
#endif

#endif /* SERIAL_TEST02_LINE_SESSION_H */
