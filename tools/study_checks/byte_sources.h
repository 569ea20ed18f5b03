// byte_sources.h - the bytes of a data file one at a time, for the scans
// that follow the device's readers: from the file's descriptor in blocks
// (never the whole file in memory), from a string (tests, small texts), and
// as the file would be with its line ends and first bytes mended. Each
// source gives a byte (0..255) or kEnd after the last one.
#ifndef TOOLS_STUDY_CHECKS_BYTE_SOURCES_H
#define TOOLS_STUDY_CHECKS_BYTE_SOURCES_H

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unistd.h>

namespace studycheck {

constexpr int kEnd = -1;

// A file read from its start through its descriptor, in blocks, with pread
// (the descriptor's own position is left alone, so several scans can each
// read the file from its start).
class FileBytes {
public:
    explicit FileBytes(int fd) : fd_(fd), block_(new char[kBlock]) {}
    int get()
    {
        if (at_ == end_ && !fill())
            return kEnd;
        return static_cast<unsigned char>(block_[at_++]);
    }
    bool failed() const { return failed_; }

private:
    static constexpr std::size_t kBlock = 65536;
    bool fill()
    {
        ssize_t n;
        do
            n = pread(fd_, block_.get(), kBlock, static_cast<off_t>(offset_));
        while (n < 0 && errno == EINTR);
        if (n <= 0) {
            failed_ = failed_ || n < 0;
            return false;
        }
        offset_ += static_cast<std::uint64_t>(n);
        at_ = 0;
        end_ = static_cast<std::size_t>(n);
        return true;
    }
    int fd_;
    std::unique_ptr<char[]> block_;
    std::uint64_t offset_ = 0;
    std::size_t at_ = 0, end_ = 0;
    bool failed_ = false;
};

class StringBytes {
public:
    explicit StringBytes(const std::string &text) : text_(text) {}
    int get() { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_++]) : kEnd; }

private:
    const std::string &text_;
    std::size_t at_ = 0;
};

// The bytes of source as the author meant them: without a UTF-8 byte order
// mark at the start, and every line end (LF alone, CR alone) as CR LF.
template <typename Source>
class RepairedBytes {
public:
    explicit RepairedBytes(Source &source) : source_(source)
    {
        // The mark is dropped; fewer or other first bytes are given as read.
        static const int kMark[3] = {0xEF, 0xBB, 0xBF};
        int head[3];
        int n = 0;
        while (n < 3 && (head[n] = source_.get()) == kMark[n])
            ++n;
        if (n == 3)
            return;
        for (int i = 0; i <= n; ++i)
            if (head[i] != kEnd)
                unread(head[i]);
    }
    int get()
    {
        if (lf_due_) {
            lf_due_ = false;
            return '\n';
        }
        const int c = input();
        if (c == '\n' || c == '\r') {
            // A CR LF's LF is taken with its CR; any other line end becomes CR LF.
            if (c == '\r') {
                const int next = input();
                if (next != '\n' && next != kEnd)
                    unread(next);
            }
            lf_due_ = true;
            return '\r';
        }
        return c;
    }

private:
    // Bytes read ahead of their turn (at most the three first ones, or the
    // one after a CR), first in first out.
    void unread(int c) { ahead_[(first_ + count_++) % 4] = c; }
    int input()
    {
        if (count_ == 0)
            return source_.get();
        const int c = ahead_[first_];
        first_ = (first_ + 1) % 4;
        --count_;
        return c;
    }
    Source &source_;
    int ahead_[4] = {};
    int first_ = 0, count_ = 0;
    bool lf_due_ = false;
};

} // namespace studycheck

#endif // TOOLS_STUDY_CHECKS_BYTE_SOURCES_H
