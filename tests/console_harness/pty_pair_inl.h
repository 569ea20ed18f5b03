// pty_pair_inl.h - wait_until, the polling loop of pty_pair.h (a template,
// so it is defined in a header).
#ifndef TOOLS_CONSOLE_HARNESS_PTY_PAIR_INL_H
#define TOOLS_CONSOLE_HARNESS_PTY_PAIR_INL_H

#include <chrono>
#include <thread>

namespace console_harness {

template <typename Pred>
bool wait_until(Pred done, int timeout_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace console_harness

#endif // TOOLS_CONSOLE_HARNESS_PTY_PAIR_INL_H
