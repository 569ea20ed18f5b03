// Captures what the code under test prints on standard output (the C
// stdio stream and descriptor 1) between construction and text().
#pragma once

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
