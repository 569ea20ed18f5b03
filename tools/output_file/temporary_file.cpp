// Temporary files removed on every way out, signals included (see
// temporary_file.h).
#include "tools/output_file/temporary_file.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace output_file {

namespace {

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The names the signal handler removes. A slot is in use while used is
// set; its name is written before and cleared after, with the signals held.
struct Slot {
    volatile sig_atomic_t used;
    char path[PATH_MAX];
};
Slot g_slots[kMaxTemporaryFiles];
bool g_handlers_installed = false;

extern "C" void remove_temporaries_and_exit(int signal_number)
{
    for (Slot &slot : g_slots)
        if (slot.used)
            unlink(slot.path);
    _exit(128 + signal_number);
}

void install_handlers()
{
    if (g_handlers_installed)
        return;
    g_handlers_installed = true;
    for (int signal_number : kSignals) {
        struct sigaction current;
        if (sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue; // nohup and background jobs keep ignoring it
        struct sigaction action {};
        action.sa_handler = remove_temporaries_and_exit;
        sigemptyset(&action.sa_mask);
        for (int other : kSignals)
            sigaddset(&action.sa_mask, other); // one handler run at a time
        sigaction(signal_number, &action, nullptr);
    }
}

// rename(2) that fails with EEXIST instead of replacing target, where the
// kernel and file system can say so atomically; elsewhere a check first.
int rename_no_replace(const char *from, const char *to)
{
#if defined(SYS_renameat2)
    const long done = syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 1 /* NOREPLACE */);
    if (done == 0 || (errno != EINVAL && errno != ENOSYS))
        return static_cast<int>(done);
#endif
    if (access(to, F_OK) == 0 || errno != ENOENT) {
        if (errno != EACCES && errno != ENOENT)
            errno = EEXIST;
        return -1;
    }
    return rename(from, to);
}

} // namespace

SignalHold::SignalHold()
{
    sigset_t held;
    sigemptyset(&held);
    for (int signal_number : kSignals)
        sigaddset(&held, signal_number);
    sigprocmask(SIG_BLOCK, &held, &previous_);
}

SignalHold::~SignalHold()
{
    const int saved = errno;
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
    errno = saved;
}

TemporaryFile::~TemporaryFile()
{
    remove();
}

bool TemporaryFile::create(const std::string &pattern)
{
    remove();
    if (pattern.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return false;
    }
    SignalHold hold;
    install_handlers();
    int free_slot = -1;
    for (int i = 0; i < kMaxTemporaryFiles && free_slot < 0; ++i)
        if (!g_slots[i].used)
            free_slot = i;
    if (free_slot < 0) {
        errno = EMFILE;
        return false;
    }
    std::string name = pattern;
    const int fd = mkostemp(&name[0], O_CLOEXEC);
    if (fd < 0)
        return false;
    std::memcpy(g_slots[free_slot].path, name.c_str(), name.size() + 1);
    g_slots[free_slot].used = 1;
    fd_ = fd;
    slot_ = free_slot;
    path_ = name;
    return true;
}

bool TemporaryFile::rename_to(const std::string &target, bool replace)
{
    if (slot_ < 0) {
        errno = EBADF;
        return false;
    }
    SignalHold hold;
    const int done = replace ? rename(path_.c_str(), target.c_str())
                             : rename_no_replace(path_.c_str(), target.c_str());
    if (done != 0)
        return false;
    g_slots[slot_].used = 0;
    slot_ = -1;
    path_ = target;
    return true;
}

void TemporaryFile::remove()
{
    const int saved = errno;
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    if (slot_ >= 0) {
        SignalHold hold;
        unlink(path_.c_str());
        g_slots[slot_].used = 0;
        slot_ = -1;
    }
    path_.clear();
    errno = saved;
}

} // namespace output_file
