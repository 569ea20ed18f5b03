// stdout_capture.cpp - standard output redirected into a temporary file and
// read back.
#include "tests/support/stdout_capture.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

StdoutCapture::StdoutCapture()
{
    // Flushed first so that output buffered before the capture still goes to the real standard
    // output.
    std::fflush(stdout);
    char path[] = "/tmp/stdout-capture-XXXXXX";
    file_ = mkstemp(path);
    if (file_ < 0)
        throw std::runtime_error("mkstemp failed");
    // The open descriptor keeps the unlinked file alive until it is closed.
    unlink(path);
    saved_ = dup(1);
    dup2(file_, 1);
}

StdoutCapture::~StdoutCapture()
{
    // Restores standard output if text() was never called.
    text();
}

std::string StdoutCapture::text()
{
    // The capture ends at the first call; later calls return the same text.
    if (saved_ < 0)
        return text_;
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    saved_ = -1;
    // Writes left the offset at the end, so it is rewound before reading.
    lseek(file_, 0, SEEK_SET);
    char buf[4096];
    ssize_t n;
    while ((n = read(file_, buf, sizeof buf)) > 0)
        text_.append(buf, static_cast<size_t>(n));
    close(file_);
    file_ = -1;
    return text_;
}
