// ux_mknod_device_open in a scratch folder: devices opened through
// temporary nodes, the nodes' numbers and names, failures, and the refusal
// of a node path that does not fit.
#include "tests/unix/devnode_fixture.h"

#include <fstream>

namespace {

class DevNodeOpen : public DevNodeAsRoot {
protected:
    // The number the next call will use, learnt from a call that succeeds.
    int next_number()
    {
        Call probe = call(1, 3, O_RDONLY);
        EXPECT_GE(probe.fd, 0) << std::strerror(probe.error);
        close(probe.fd);
        const std::string head = prefix + "-" + std::to_string(getpid()) + "-";
        size_t at = probe.printed.find(head);
        if (at == std::string::npos) {
            ADD_FAILURE() << "no node path in " << probe.printed;
            return -1;
        }
        return std::atoi(probe.printed.c_str() + at + head.size()) + 1;
    }
};

struct Device {
    const char *name;
    uint8_t major, minor;
    bool reads_zeros; // else reads end of file at once
};

TEST_F(DevNodeOpen, DescriptorWorksAsTheDeviceAndNoNodeRemains)
{
    const Device devices[] = {{"null", 1, 3, false}, {"zero", 1, 5, true}};
    for (const auto &d : devices) {
        SCOPED_TRACE(d.name);
        const int number = next_number();
        Call c = call(d.major, d.minor, O_RDWR);
        ASSERT_GE(c.fd, 0) << std::strerror(c.error);
        EXPECT_EQ(c.printed, message(c.fd, node(number)));
        EXPECT_FALSE(exists(node(number)));
        EXPECT_TRUE(entries().empty());

        struct stat st;
        ASSERT_EQ(fstat(c.fd, &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        EXPECT_EQ(st.st_rdev, makedev(d.major, d.minor));

        char buf[8];
        std::memset(buf, 'U', sizeof buf);
        EXPECT_EQ(read(c.fd, buf, sizeof buf), d.reads_zeros ? 8 : 0);
        if (d.reads_zeros) {
            EXPECT_EQ(std::string(buf, 8), std::string(8, '\0'));
        }
        EXPECT_EQ(write(c.fd, "data", 4), 4);
        close(c.fd);
    }
}

// Major and minor give major * 256 + minor. The nodes are opened by path
// only (O_PATH), so that no driver is asked to open anything: 4, 64 is a
// real serial port.
TEST_F(DevNodeOpen, DeviceNumberIsMajorTimes256PlusMinor)
{
    const struct {
        uint8_t major, minor;
        dev_t number;
    } cases[] = {{4, 64, 1088}, {200, 255, 51455}, {1, 3, 259}, {0, 0, 0}, {255, 255, 65535}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + ":" + std::to_string(c.minor));
        Call opened = call(c.major, c.minor, O_PATH);
        ASSERT_GE(opened.fd, 0) << std::strerror(opened.error);
        struct stat st;
        ASSERT_EQ(fstat(opened.fd, &st), 0);
        EXPECT_EQ(st.st_rdev, c.number);
        close(opened.fd);
    }
}

// Numbers without a driver: open fails with ENXIO, and the node it was
// given goes again, so that failing calls leave nothing in the folder.
TEST_F(DevNodeOpen, FailingOpenPrintsNothingAndRemovesItsNode)
{
    const struct {
        uint8_t major, minor;
        int flags;
    } cases[] = {{200, 255, O_RDWR}, {200, 255, O_RDONLY | O_NONBLOCK}, {0, 0, O_WRONLY}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + ":" + std::to_string(c.minor));
        const int number = next_number();
        Call failed = call(c.major, c.minor, c.flags);
        EXPECT_EQ(failed.fd, -1);
        EXPECT_EQ(failed.error, ENXIO) << "open's errno: " << std::strerror(failed.error);
        EXPECT_EQ(failed.printed, "");
        EXPECT_FALSE(exists(node(number))) << "the failed call's node should be gone";
        EXPECT_TRUE(entries().empty());
    }
}

TEST_F(DevNodeOpen, ExistingFileOfTheNameIsReplaced)
{
    const int number = next_number();
    std::ofstream(node(number)) << "left over";

    Call c = call(1, 3, O_RDONLY);
    ASSERT_GE(c.fd, 0) << std::strerror(c.error);
    EXPECT_EQ(c.printed, message(c.fd, node(number)));
    char buf[16];
    EXPECT_EQ(read(c.fd, buf, sizeof buf), 0) << "opened the old file, not the device";
    EXPECT_FALSE(exists(node(number)));
    close(c.fd);
}

// A node path longer than 4095 bytes does not fit. Cut short, it would name
// another file: here the prefix itself, a path of exactly 4095 bytes to an
// existing file. The call is refused and that file is left alone.
TEST_F(DevNode, OverlongNodePathIsRefused)
{
    const std::string victim_dir = dir + "/";
    std::string name = "victim";
    size_t room = 4095 - victim_dir.size() - name.size();
    if (room % 2 != 0) {
        name += "_";
        --room;
    }
    std::string long_prefix = victim_dir;
    for (size_t i = 0; i < room / 2; ++i)
        long_prefix += "./";
    long_prefix += name;
    ASSERT_EQ(long_prefix.size(), 4095u);
    std::ofstream(dir + "/" + name) << "keep me";

    Call c = call(1, 3, O_RDONLY, long_prefix);
    EXPECT_EQ(c.fd, -1);
    EXPECT_EQ(c.error, ENAMETOOLONG);
    EXPECT_EQ(c.printed, "");

    EXPECT_EQ(entries(), std::vector<std::string>{name});
    struct stat st;
    ASSERT_EQ(lstat(long_prefix.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    std::ifstream in(long_prefix);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "keep me");
}

} // namespace
