/*
 * Tries a predicate about once a millisecond until it holds (true), or gives up once timeout_ms
 * has passed (false).
 */
#pragma once
#include <chrono>
#include <thread>

template <typename Pred>
bool wait_until(Pred done, int timeout_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    /* Checked before the deadline, so even a zero timeout tries the predicate once. */
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
