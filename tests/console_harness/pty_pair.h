// A pseudo-terminal pair for tests: the slave plays the serial port, the
// master plays the far end of the line. Termios calls on the master act on
// the slave's settings, so a test can read back what a program applied.
#ifndef TOOLS_CONSOLE_HARNESS_PTY_PAIR_H
#define TOOLS_CONSOLE_HARNESS_PTY_PAIR_H

#include <string>
#include <termios.h>

namespace console_harness {

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    int master() const { return master_; }
    const std::string &slave_path() const { return slave_path_; }

    termios settings() const;
    void set_settings(const termios &t) const;

    // Writes bytes as the far end.
    void send(const std::string &bytes) const;
    // Reads from the far end until `count` bytes arrived or `timeout_ms` passed.
    std::string receive(size_t count, int timeout_ms = 10000) const;

    // Closes the far end (the port then reports a hang-up).
    void close_master();

    // Makes `link` a symbolic link to the slave; removes it on destruction.
    void link_slave_at(const std::string &link);

private:
    int master_ = -1;
    std::string slave_path_;
    std::string link_;
};

// Waits until `done()` holds, polling every millisecond; false on timeout.
template <typename Pred>
bool wait_until(Pred done, int timeout_ms = 10000);

} // namespace console_harness

#include "tests/console_harness/pty_pair_inl.h"

#endif // TOOLS_CONSOLE_HARNESS_PTY_PAIR_H
