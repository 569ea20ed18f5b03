// Joins two pseudo-terminal pairs into one serial line: whatever a program
// writes to one slave arrives at the other slave, as over a null-modem
// cable. A thread copies bytes between the two masters and keeps a record of
// what went each way.
#ifndef TOOLS_CONSOLE_HARNESS_LINE_RELAY_H
#define TOOLS_CONSOLE_HARNESS_LINE_RELAY_H

#include <mutex>
#include <string>
#include <thread>

namespace console_harness {

class LineRelay {
public:
    LineRelay(int master_a, int master_b);
    ~LineRelay();
    LineRelay(const LineRelay &) = delete;
    LineRelay &operator=(const LineRelay &) = delete;

    // Stops copying once nothing more is on its way; idempotent.
    void stop();

    // What went from a's slave to b's slave, and back.
    std::string a_to_b() const;
    std::string b_to_a() const;

private:
    void run();
    bool pass_on(int from, int to, std::string &record);

    int a_, b_;
    int stop_[2] = {-1, -1};
    mutable std::mutex mutex_;
    std::string a_to_b_, b_to_a_;
    std::thread thread_;
};

} // namespace console_harness

#endif // TOOLS_CONSOLE_HARNESS_LINE_RELAY_H
