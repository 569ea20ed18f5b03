/**
 * @file
 * devnode.h - opening a character device through a temporary node.
 *
 * Principles of operation
 *   ux_mknod_device_open opens a character device by its major and minor
 *   number without relying on a device node that already exists. It makes a
 *   node under a name unique to the process and the call, opens it, and
 *   removes the node again at once, so that the caller keeps only the open
 *   descriptor. The module's only state is a process-wide call counter; it
 *   is not guarded by a lock, so calls come from one thread at a time.
 */
#ifndef UNIX_DEVNODE_H
#define UNIX_DEVNODE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** Opens the character device major:minor (device number major * 256 +
 * minor) with open(path, flags); flags must carry no file-creation flag.
 *
 * The node path is `"%s-%d-%d"` filled with the prefix name, the process id
 * and the call counter, which each call first increases (the first call of a
 * process uses 1, and a failing call still uses up its number). Any file of
 * that name is removed, a node of mode S_IFCHR | 0770 (less the umask) is
 * made, and opened. On success `"ux_mknod_device_open(): %d, %s\n"` is printed
 * with the descriptor and the path, and the node is unlinked.
 *
 * Returns the descriptor, or the negative result of open with errno as open
 * left it. When the open fails (no driver behind the number, no permission)
 * the node is removed again, so that failing calls leave nothing behind;
 * only a character device of the requested number is removed, never
 * whatever else may hold the name by then.
 *
 * The descriptor is always the device asked for. When, after mknod, the
 * name is held by something other than a character device of that number
 * (something remove could not clear, such as a non-empty directory, or a
 * file, FIFO or symbolic link that stayed where no node could be made), it
 * is not opened at all, so that a FIFO cannot block the call and O_TRUNC
 * cannot empty a file; should the name change hands between that look and
 * the open, what open opened is checked again with fstat and closed. Either
 * way nothing is printed or removed and the result is -1 with errno EEXIST.
 *
 * A prefix that would make the node path longer than 4095 bytes is refused:
 * -1 with errno ENAMETOOLONG, and nothing is created or removed. */
int ux_mknod_device_open(const char *name, uint8_t major, uint8_t minor, int flags);

#ifdef __cplusplus
}
#endif

#endif /* UNIX_DEVNODE_H */
