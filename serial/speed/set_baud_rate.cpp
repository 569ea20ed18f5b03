// portspeed: sets the input and output speed of the serial port named on
// the command line to 115200 baud and leaves every other setting as it was.
// Nothing is restored at the end: the new speed stays on the port for the
// programs that use it afterwards.
//
// Success is reported only when the port's settings could be read and the
// new speed applied. A name that opens but holds no terminal (a regular
// file, /dev/null) has no settings to read: nothing is applied, and the
// program prints "Error unable to read port settings: %s (%s)\n" with the
// name and the system's reason, and returns -1 (status 255) like its other
// failures. When the speed cannot be applied, or the port reads back
// another speed afterwards, it prints
// "Error unable to set port speed: %s (%s)\n" the same way.
//
// A port name of 1024 characters or more does not fit the name buffer: it
// is refused with "Error port name too long: %zu characters, at most 1023\n"
// and status -1, and no device is touched.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <termios.h>

namespace {

constexpr size_t kPortNameSize = 1024;

// Sets both speeds of the open port to 115200 baud, keeping every other
// setting. Returns 0, or -1 after printing why, with errno's reason.
int set_speed(int fd, const char *port_name)
{
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) {
        std::printf("Error unable to read port settings: %s (%s)\n", port_name,
                    std::strerror(errno));
        return -1;
    }
    if (cfsetispeed(&settings, B115200) != 0 || cfsetospeed(&settings, B115200) != 0 ||
        tcsetattr(fd, TCSANOW, &settings) != 0) {
        std::printf("Error unable to set port speed: %s (%s)\n", port_name, std::strerror(errno));
        return -1;
    }
    // tcsetattr succeeds when any part of the change was taken: read back
    // that the speed itself was.
    termios now{};
    if (tcgetattr(fd, &now) != 0 || cfgetispeed(&now) != B115200 || cfgetospeed(&now) != B115200) {
        std::printf("Error unable to set port speed: %s (%s)\n", port_name,
                    "the port kept another speed");
        return -1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::printf("Usage: portspeed /dev/ttySX\n");
        return -1;
    }

    size_t length = std::strlen(argv[1]);
    if (length >= kPortNameSize) {
        std::printf("Error port name too long: %zu characters, at most %zu\n", length,
                    kPortNameSize - 1);
        return -1;
    }
    char port_name[kPortNameSize];
    std::memcpy(port_name, argv[1], length + 1);
    std::printf("Read port name: %s\n", port_name);

    // O_RDWR alone: blocking, and without O_NOCTTY.
    int fd = open(port_name, O_RDWR);
    if (fd == -1) {
        std::printf("Error unable to open port: %s\n", port_name);
        return -1;
    }

    if (set_speed(fd, port_name) != 0)
        return -1;

    // The descriptor is released when the program ends.
    std::printf("Done, port speed set on: %s\n", port_name);
    return 0;
}
