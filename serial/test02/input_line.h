/*
 * input_line.h - the typed-line reader shared by send and recv.
 */
#ifndef SERIAL_TEST02_INPUT_LINE_H
#define SERIAL_TEST02_INPUT_LINE_H

#ifdef __cplusplus
extern "C" {
#endif

/* Prints the prompt "\nSend: " and takes one typed line from standard input
 * into buf (SERIAL_LINE_BUFFER bytes, cleared first): at most 254
 * characters, then a newline and a NUL. When 254 characters are stored, the
 * next character is put back (ungetc) and begins the next line, so nothing
 * typed is lost: 300 typed characters go out as 254 and a newline, then 46
 * and a newline. Returns the length including the newline (1 to
 * 255): Enter alone gives a lone newline of length 1.
 *
 * End of standard input: characters typed before it are still returned as
 * a line with its newline, so nothing typed is lost, and stdin's end-of-file
 * indicator (feof) then tells that it was the last line; once nothing is
 * left, the result is 0 with buf all NUL, which ends both programs'
 * exchange. */
int input_data(char *buf);

#ifdef __cplusplus
}
#endif

#endif /* SERIAL_TEST02_INPUT_LINE_H */
