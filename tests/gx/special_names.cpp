// special_names.cpp - names that hold no regular file, and reader calls in
// a watched child process.
#include "tests/gx/special_names.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace gxtest {

namespace {

// Generous, for slow emulators: a call that returns does so at once.
constexpr unsigned kWatchdogSeconds = 20;

} // namespace

SpecialNames::SpecialNames()
{
    const std::string silent = dir_.file("fifo_with_a_silent_writer");
    const std::string lonely = dir_.file("fifo_without_a_writer");
    // Both FIFOs have the same mode; a failure to make either one stops the construction.
    if (mkfifo(silent.c_str(), 0644) != 0 || mkfifo(lonely.c_str(), 0644) != 0)
        throw std::runtime_error("mkfifo failed in " + dir_.path());
    // Both ends, so the open does not wait; the child inherits them, and
    // nothing is ever written.
    silent_writer_ = ::open(silent.c_str(), O_RDWR | O_CLOEXEC);
    if (silent_writer_ < 0)
        throw std::runtime_error("cannot open " + silent);
    // A reader must refuse the FIFOs and /dev/null with ENOTSUP and the folder with EISDIR.
    names_ = {
        {"fifo_with_a_silent_writer", silent, ENOTSUP},
        {"fifo_without_a_writer", lonely, ENOTSUP},
        {"folder", dir_.path(), EISDIR},
        {"dev_null", "/dev/null", ENOTSUP},
    };
}

SpecialNames::~SpecialNames()
{
    if (silent_writer_ >= 0)
        ::close(silent_writer_);
}

ChildCall call_in_child(const std::function<void(ChildCall &)> &call)
{
    // The pipe carries the ChildCall bytes from the child back to the parent.
    int channel[2];
    if (pipe(channel) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        ::close(channel[0]);
        // A call that blocks is ended by SIGALRM before it writes, so the parent finds no result.
        alarm(kWatchdogSeconds);
        ChildCall result;
        // The count is taken in the child just before the call, so the inherited descriptors, such
        // as the pipe end and the silent writer, count on both sides.
        const int descriptors = open_descriptor_count();
        call(result);
        result.descriptors_kept = descriptors >= 0 && open_descriptor_count() == descriptors;
        result.returned = true;
        const bool sent = write(channel[1], &result, sizeof result) == sizeof result;
        // Exit status 0 tells the parent that the whole record was sent.
        _exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    ChildCall result;
    ChildCall received;
    ssize_t got;
    do {
        // A read interrupted by a signal is retried. It gives 0 when the child died without
        // writing.
        got = read(channel[0], &received, sizeof received);
    } while (got < 0 && errno == EINTR);
    ::close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The child's record is used only when it came whole and the child exited with 0. Otherwise
    // returned stays false.
    if (got == sizeof received && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        result = received;
    return result;
}

void expect_each_refused_at_once(ReaderOpen open, ReaderClose close)
{
    const SpecialNames special;
    for (const SpecialName &name : special.names()) {
        SCOPED_TRACE(name.what);
        const ChildCall c = call_in_child([&](ChildCall &result) {
            // Both error values are reset, so that a stale value is not taken for this call's.
            gx_error_code = GX_OK;
            errno = 0;
            gx_dc *dc = open(name.path.c_str());
            result.error = errno;
            result.code = gx_error_code;
            result.context = dc != nullptr;
            close(dc);
        });
        if (!c.returned) {
            ADD_FAILURE() << "the call waited (or crashed)";
            // The other fields mean nothing when the call did not return, so they are not checked.
            continue;
        }
        EXPECT_FALSE(c.context);
        EXPECT_EQ(c.code, GX_ERR_FILE_OPEN);
        EXPECT_EQ(c.error, name.error) << std::strerror(c.error);
        EXPECT_TRUE(c.descriptors_kept) << "the file was left open";
    }
}

} // namespace gxtest
