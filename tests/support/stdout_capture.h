// Captures what the code under test prints on standard output (the C
// stdio stream and descriptor 1) between construction and text().
#ifndef TESTS_SUPPORT_STDOUT_CAPTURE_H
#define TESTS_SUPPORT_STDOUT_CAPTURE_H

#include <string>

class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture &) = delete;
    StdoutCapture &operator=(const StdoutCapture &) = delete;

    // Ends the capture (once) and returns everything printed.
    std::string text();

private:
    int saved_ = -1;
    int file_ = -1;
    std::string text_;
};

#endif // TESTS_SUPPORT_STDOUT_CAPTURE_H
