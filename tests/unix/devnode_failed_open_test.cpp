// A failed open removes the node the call made, and only that: open is
// wrapped (-Wl,--wrap=open) so that the test decides how it fails and what
// holds the name by then, without a race and without root.
#include "tests/unix/devnode_fixture.h"

#include <cstdarg>
#include <fstream>

extern "C" int __real_open(const char *path, int flags, ...);
extern "C" int __real_open64(const char *path, int flags, ...);

namespace {

// What the wrapped open does to the node path before it fails.
enum class Swap { kNothing, kPlantFile, kPlantFifo };

struct Armed {
    bool on = false;
    Swap swap = Swap::kNothing;
    int error = 0;
    std::string seen; // the path the failing open was given
} armed;

// Fails the armed call (once), the name first handed to a planted file or
// FIFO when the case asks for it; every other call is passed through.
int wrapped_open(int (*real)(const char *, int, ...), const char *path, int flags, va_list args)
{
    if (!armed.on) {
        const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
        return real(path, flags, mode);
    }
    armed.on = false;
    armed.seen = path;
    if (armed.swap != Swap::kNothing) {
        unlink(path);
        if (armed.swap == Swap::kPlantFile)
            std::ofstream(path) << "planted";
        else
            mkfifo(path, 0644);
    }
    errno = armed.error;
    return -1;
}

} // namespace

extern "C" int __wrap_open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int fd = wrapped_open(__real_open, path, flags, args);
    va_end(args);
    return fd;
}

extern "C" int __wrap_open64(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int fd = wrapped_open(__real_open64, path, flags, args);
    va_end(args);
    return fd;
}

namespace {

TEST_F(DevNode, FailedOpenRemovesOnlyTheDeviceNode)
{
    const struct {
        const char *what;
        Swap swap;
        int error;
    } cases[] = {
        {"no_permission", Swap::kNothing, EACCES},
        {"no_driver", Swap::kNothing, ENXIO},
        {"file_planted_before_the_failure", Swap::kPlantFile, EACCES},
        {"fifo_planted_before_the_failure", Swap::kPlantFifo, ENXIO},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        armed = {true, c.swap, c.error, ""};
        Call failed = call(200, 255, O_RDWR);
        ASSERT_FALSE(armed.on) << "the call never reached open";
        EXPECT_EQ(failed.fd, -1);
        EXPECT_EQ(failed.error, c.error) << "open's errno should reach the caller";
        EXPECT_EQ(failed.printed, "");

        struct stat st;
        switch (c.swap) {
        case Swap::kNothing:
            // The node made as root is gone; without the right to make
            // nodes there was none, and nothing else appeared.
            EXPECT_FALSE(exists(armed.seen)) << "the failed call's node should be gone";
            break;
        case Swap::kPlantFile: {
            std::ifstream in(armed.seen);
            std::string content;
            std::getline(in, content);
            EXPECT_EQ(content, "planted") << "what holds the name is not the call's to remove";
            break;
        }
        case Swap::kPlantFifo:
            ASSERT_EQ(lstat(armed.seen.c_str(), &st), 0) << "the FIFO should stay";
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
            break;
        }
        unlink(armed.seen.c_str());
    }
}

} // namespace
