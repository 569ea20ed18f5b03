// line_relay.cpp - the relay thread that copies bytes between the two
// masters of a null-modem line.
#include "tests/console_harness/line_relay.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace console_harness {

LineRelay::LineRelay(int master_a, int master_b) : a_(master_a), b_(master_b)
{
    if (pipe2(stop_, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    thread_ = std::thread([this] { run(); });
}

LineRelay::~LineRelay()
{
    stop();
    close(stop_[0]);
    close(stop_[1]);
}

void LineRelay::stop()
{
    if (!thread_.joinable())
        return;
    char c = 0;
    while (write(stop_[1], &c, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
}

std::string LineRelay::a_to_b() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return a_to_b_;
}

std::string LineRelay::b_to_a() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return b_to_a_;
}

// Copies what one master has to read to the other; false when nothing was
// there.
bool LineRelay::pass_on(int from, int to, std::string &record)
{
    char buf[512];
    ssize_t n = read(from, buf, sizeof buf);
    if (n <= 0)
        return false;
    for (ssize_t done = 0; done < n;) {
        ssize_t w = write(to, buf + done, static_cast<size_t>(n - done));
        if (w < 0 && errno != EINTR)
            break;
        if (w > 0)
            done += w;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    record.append(buf, static_cast<size_t>(n));
    return true;
}

void LineRelay::run()
{
    bool stopping = false;
    for (;;) {
        pollfd p[3] = {{a_, POLLIN, 0}, {b_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        // Once asked to stop, bytes still on their way get a short while to
        // arrive before the relay ends.
        int ready = poll(p, stopping ? 2 : 3, stopping ? 100 : -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return;
        if (p[2].revents & POLLIN) {
            stopping = true;
            continue;
        }
        bool moved = false;
        if (p[0].revents & POLLIN)
            moved |= pass_on(a_, b_, a_to_b_);
        if (p[1].revents & POLLIN)
            moved |= pass_on(b_, a_, b_to_a_);
        if (!moved) {
            if (stopping)
                return;
            poll(nullptr, 0, 5); // a side without its slave open: do not spin
        }
    }
}

} // namespace console_harness
