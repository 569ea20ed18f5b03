// A scratch folder for temporary device nodes, and the calls of
// ux_mknod_device_open with what they print.
#ifndef TESTS_UNIX_DEVNODE_FIXTURE_H
#define TESTS_UNIX_DEVNODE_FIXTURE_H

#include "unix/devnode.h"

#include "tests/support/stdout_capture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

class DevNode : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = folder.path();
        prefix = dir + "/tty";
    }

    // Skips the test where device nodes cannot be made and used here.
    // GTEST_SKIP only leaves this function: call it from SetUp, after which
    // a skipped test's body does not run (DevNodeAsRoot).
    void require_device_nodes()
    {
        const std::string probe = dir + "/probe";
        if (mknod(probe.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            GTEST_SKIP() << "making device nodes needs root (CAP_MKNOD): " << std::strerror(errno);
        int fd = open(probe.c_str(), O_RDWR);
        int error = errno;
        unlink(probe.c_str());
        if (fd < 0)
            GTEST_SKIP() << "device nodes cannot be opened in " << dir
                         << " (mounted nodev?): " << std::strerror(error);
        close(fd);
    }

    struct Call {
        int fd;
        int error; // errno after the call
        std::string printed;
    };
    Call call(uint8_t major, uint8_t minor, int flags, const std::string &name)
    {
        StdoutCapture out;
        errno = 0;
        int fd = ux_mknod_device_open(name.c_str(), major, minor, flags);
        int error = errno;
        return {fd, error, out.text()};
    }
    Call call(uint8_t major, uint8_t minor, int flags) { return call(major, minor, flags, prefix); }

    // The node path of the call with the given number.
    std::string node(int number) const
    {
        return prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(number);
    }
    static std::string message(int fd, const std::string &path)
    {
        return "ux_mknod_device_open(): " + std::to_string(fd) + ", " + path + "\n";
    }
    static bool exists(const std::string &path)
    {
        struct stat st;
        return lstat(path.c_str(), &st) == 0;
    }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(dir))
            names.push_back(e.path().filename());
        return names;
    }

    test_support::TempDir folder{"devnode"};
    std::string dir;
    std::string prefix;
};

// The tests that make and open device nodes (root, CAP_MKNOD): skipped
// before their body runs where that cannot be done here.
class DevNodeAsRoot : public DevNode {
protected:
    void SetUp() override
    {
        DevNode::SetUp();
        if (!HasFatalFailure())
            require_device_nodes();
    }
};

#endif // TESTS_UNIX_DEVNODE_FIXTURE_H
