// A name held by something other than the device node: what open opens
// there is not handed out. Each call runs in a child of a process that has
// made no call itself, so it uses the node number 1, known beforehand
// without making a device node (which needs root).
#include "tests/unix/devnode_fixture.h"

#include <sys/wait.h>

#include <fstream>

namespace {

enum class Holder { kDirectory, kFile, kFifo };

struct Planted {
    const char *what;
    int flags;
    Holder holder;    // a non-empty directory, a regular file or a FIFO
    bool lock_folder; // the folder read-only, so that remove cannot clear the name
};

// How the child's call went.
enum Outcome { kRefused = 0, kHandedOut = 1, kOtherErrno = 2, kPrinted = 3, kNotPlanted = 4 };

// A call that blocks (a FIFO without a writer) ends the child with SIGALRM.
constexpr unsigned kChildSeconds = 20;

bool plant(Holder holder, const std::string &inside)
{
    switch (holder) {
    case Holder::kDirectory:
        return mkdir(inside.substr(0, inside.rfind('/')).c_str(), 0755) == 0 &&
               static_cast<bool>(std::ofstream(inside) << "planted");
    case Holder::kFile:
        // Writable by the child that gives up root, so that O_TRUNC could empty it.
        return static_cast<bool>(std::ofstream(inside) << "planted") &&
               chmod(inside.c_str(), 0666) == 0;
    case Holder::kFifo:
        return mkfifo(inside.c_str(), 0644) == 0;
    }
    return false;
}

TEST_F(DevNode, WhatIsNotTheDeviceIsClosedAndLeftAlone)
{
    const Planted cases[] = {
        {"non_empty_directory", O_RDONLY, Holder::kDirectory, false},
        {"non_empty_directory_by_path", O_PATH, Holder::kDirectory, false},
        {"file_in_read_only_folder", O_RDONLY, Holder::kFile, true},
        {"file_opened_to_truncate", O_RDWR | O_TRUNC, Holder::kFile, true},
        {"fifo_without_writer", O_RDONLY, Holder::kFifo, true},
    };
    const bool root = geteuid() == 0;
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    for (const Planted &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = dir + "/" + c.what;
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        const std::string name = folder + "/tty";
        // The node path carries the process id: the child plants at its own.
        const auto planted_at = [&](pid_t pid) {
            const std::string path = name + "-" + std::to_string(pid) + "-1";
            return c.holder == Holder::kDirectory ? path + "/keep" : path;
        };

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(kChildSeconds);
            if (!plant(c.holder, planted_at(getpid())))
                _exit(kNotPlanted);
            // A read-only folder binds everyone but root: root would remove
            // the file and make its node, so the child gives up root.
            if (c.lock_folder && (chmod(folder.c_str(), 0555) != 0 ||
                                  (root && (setgid(65534) != 0 || setuid(65534) != 0))))
                _exit(kNotPlanted);
            const Call result = call(1, 3, c.flags, name);
            _exit(result.fd >= 0            ? kHandedOut
                  : result.error != EEXIST  ? kOtherErrno
                  : !result.printed.empty() ? kPrinted
                                            : kRefused);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the call did not return";
        EXPECT_EQ(WEXITSTATUS(status), kRefused);

        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
        if (c.holder == Holder::kFifo) {
            struct stat st;
            ASSERT_EQ(lstat(planted_at(child).c_str(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "what held the name must stay as it was";
            continue;
        }
        std::ifstream in(planted_at(child));
        std::string content;
        std::getline(in, content);
        EXPECT_EQ(content, "planted") << "what held the name must stay as it was";
    }
}

} // namespace
