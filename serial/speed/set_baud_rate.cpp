// portspeed: sets the input and output speed of the serial port named on
// the command line to 115200 baud and leaves every other setting as it was.
// Nothing is restored at the end: the new speed stays on the port for the
// programs that use it afterwards.
//
// Once the port is open, success is reported whether or not its settings
// could be read or applied (a regular file, for one, has none): the program
// only ever tells whether it could open the port.
//
// A port name of 1024 characters or more does not fit the name buffer: it
// is refused with "Error port name too long: %zu characters, at most 1023\n"
// and status -1, and no device is touched.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <termios.h>

namespace {

constexpr size_t kPortNameSize = 1024;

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

    termios settings{};
    tcgetattr(fd, &settings);
    cfsetispeed(&settings, B115200);
    cfsetospeed(&settings, B115200);
    tcsetattr(fd, TCSANOW, &settings);

    // The descriptor is released when the program ends.
    std::printf("Done, port speed set on: %s\n", port_name);
    return 0;
}
