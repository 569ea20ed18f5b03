// pty_pair.cpp - opening a pseudo-terminal pair, its settings, and reads and
// writes on its master with time limits.
#include "tests/console_harness/pty_pair.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace console_harness {

PtyPair::PtyPair()
{
    // Programs that a test starts must not inherit the far end: closing it
    // would then not hang the line up.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("cannot make a pseudo-terminal");
    slave_path_ = ptsname(master_);
}

PtyPair::~PtyPair()
{
    if (!link_.empty())
        unlink(link_.c_str());
    close_master();
}

termios PtyPair::settings() const
{
    termios t{};
    tcgetattr(master_, &t);
    return t;
}

void PtyPair::set_settings(const termios &t) const
{
    tcsetattr(master_, TCSANOW, &t);
}

void PtyPair::send(const std::string &bytes) const
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR)
            throw std::runtime_error("write to pseudo-terminal master failed");
        if (n > 0)
            done += static_cast<size_t>(n);
    }
}

std::string PtyPair::receive(size_t count, int timeout_ms) const
{
    std::string got;
    while (got.size() < count) {
        pollfd p = {master_, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0 || !(p.revents & POLLIN))
            break;
        char buf[512];
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

void PtyPair::close_master()
{
    if (master_ >= 0)
        close(master_);
    master_ = -1;
}

void PtyPair::link_slave_at(const std::string &link)
{
    unlink(link.c_str());
    if (symlink(slave_path_.c_str(), link.c_str()) != 0)
        throw std::runtime_error("cannot link " + link);
    link_ = link;
}

} // namespace console_harness
