/* devnode.c - a character device opened by its numbers.
 *
 *   devnode PREFIX
 *
 * Opens the device 1:5 (/dev/zero on Linux) through a temporary node named
 * PREFIX-PID-N, which ux_mknod_device_open removes again at once, and reads
 * 8 bytes from it. Making a device node needs root (CAP_MKNOD); without it
 * the program says so and exits with 77. Link: ebook-devnode. */
#define _POSIX_C_SOURCE 200809L /* chdir, read, close */

#include "unix/devnode.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: devnode PREFIX\n");
        return 2;
    }
    int fd = ux_mknod_device_open(argv[1], 1, 5, O_RDONLY);
    if (fd < 0) {
        int error = errno;
        fprintf(stderr, "devnode: cannot open 1:5 through %s: %s\n", argv[1], strerror(error));
        return error == EPERM ? 77 : 1;
    }
    unsigned char bytes[8];
    ssize_t got = read(fd, bytes, sizeof bytes);
    close(fd);
    int zeros = 0;
    for (ssize_t i = 0; i < got; ++i)
        zeros += bytes[i] == 0;
    printf("read %d bytes from 1:5, %d of them zero\n", (int)got, zeros);
    return got == (ssize_t)sizeof bytes && zeros == got ? 0 : 1;
}
