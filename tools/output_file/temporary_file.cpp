// Temporary files removed on every way out, signals included (see
// temporary_file.h).
#include "tools/output_file/temporary_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace output_file {

namespace {

// The signals whose default action ends the process without a fault
// (SIGSTKFLT only where the processor has it: not on MIPS).
const int kNamedEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGTERM,   SIGPIPE, SIGALRM, SIGUSR1,
    SIGUSR2,   SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// Calls f for each ending signal, the real-time ones included.
template <typename F>
void for_each_ending_signal(F f)
{
    for (int signal_number : kNamedEndingSignals)
        f(signal_number);
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        f(signal_number);
}

// One set of every ending signal, used both by SignalHold to block them and as the handler's mask,
// so the two always cover the same signals.
sigset_t ending_signals()
{
    sigset_t set;
    sigemptyset(&set);
    for_each_ending_signal([&](int signal_number) { sigaddset(&set, signal_number); });
    return set;
}

// The files the signal handler removes. A slot is in use while used is
// set; it is filled before and cleared after, with the signals held.
struct Slot {
    // Set only after folder and name are filled, and cleared when the file is renamed or removed,
    // so the handler never reads a half-written slot.
    volatile sig_atomic_t used;
    int folder;
    char name[NAME_MAX + 1];
};
Slot g_slots[kMaxTemporaryFiles];
bool g_handlers_installed = false;

// Runs on an ending signal: it unlinks each registered file through its held folder using only
// async-signal-safe calls, then exits with 128 plus the number (130 for SIGINT, 2).
extern "C" void remove_temporaries_and_exit(int signal_number)
{
    for (Slot &slot : g_slots)
        if (slot.used)
            unlinkat(slot.folder, slot.name, 0);
    _exit(128 + signal_number);
}

void install_handlers()
{
    // The flag is set before any handler is installed, so a later temporary file never installs
    // the handlers again.
    if (g_handlers_installed)
        return;
    g_handlers_installed = true;
    const sigset_t all = ending_signals();
    for_each_ending_signal([&](int signal_number) {
        struct sigaction current;
        // A signal already set to SIG_IGN when this runs is skipped and keeps being ignored.
        if (sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            return; // an ignored signal stays ignored
        struct sigaction action {};
        action.sa_handler = remove_temporaries_and_exit;
        action.sa_mask = all; // one handler run at a time
        sigaction(signal_number, &action, nullptr);
    });
}

// renameat(2) that fails with EEXIST instead of replacing the target, where
// the kernel and file system can say so atomically; elsewhere a check first.
int rename_no_replace(int folder, const char *from, const char *to)
{
#if defined(SYS_renameat2)
    // The last argument is the no-replace flag; only EINVAL or ENOSYS, meaning the kernel or file
    // system lacks it, fall through to the check below.
    const long done = syscall(SYS_renameat2, folder, from, folder, to, 1 /* NOREPLACE */);
    if (done == 0 || (errno != EINVAL && errno != ENOSYS))
        return static_cast<int>(done);
#endif
    struct stat facts;
    // A name that exists, or a check that fails other than with ENOENT, stops the rename before it
    // is tried; errno then reads EEXIST unless it is EACCES or ENOENT.
    if (fstatat(folder, to, &facts, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) {
        if (errno != EACCES && errno != ENOENT)
            errno = EEXIST;
        return -1;
    }
    return renameat(folder, from, folder, to);
}

// Six random letters and digits for a new name.
void fill_random(char *at)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[6];
    // When getrandom gives fewer than six bytes (GRND_NONBLOCK before entropy is ready), the
    // process ID mixed with a counter is used, so calls in one process still differ; O_EXCL in
    // create_in catches any clash.
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        static unsigned counter = 0;
        const unsigned long seed = static_cast<unsigned long>(getpid()) * 2654435761u + ++counter;
        for (size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>(seed >> (5 * i));
    }
    // Each byte picks one of the 62 letters and digits by remainder; sizeof kLetters counts the
    // closing NUL, hence the minus one.
    for (size_t i = 0; i < sizeof bytes; ++i)
        at[i] = kLetters[bytes[i] % (sizeof kLetters - 1)];
}

} // namespace

SignalHold::SignalHold()
{
    const sigset_t held = ending_signals();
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

// The named folder is opened path-only for create_in, which keeps its own duplicate, so this
// descriptor is closed at once with create_in's errno kept.
bool TemporaryFile::create(const std::string &folder, const std::string &prefix, bool hidden)
{
    remove();
    const int folder_fd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd < 0)
        return false;
    const bool made = create_in(folder_fd, prefix, hidden);
    const int saved = errno;
    close(folder_fd);
    errno = saved;
    if (made)
        path_ = folder + "/" + name_;
    return made;
}

bool TemporaryFile::create_in(int folder_fd, const std::string &prefix, bool hidden)
{
    remove();
    // Signals are held from before the slot search until the slot is filled, so no handler runs
    // while a file exists unregistered.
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
    // The folder is duplicated (for AT_FDCWD, the current folder opened) at descriptor 3 or above,
    // so it never takes a standard descriptor's number, and rename and removal use it even if the
    // caller closes its own or changes folder.
    const int folder = folder_fd == AT_FDCWD ? open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)
                                             : fcntl(folder_fd, F_DUPFD_CLOEXEC, 3);
    if (folder < 0)
        return false;
    // At most 1 + 200 + 7 = 208 bytes, within the slot's NAME_MAX + 1; prefix a.bmp gives
    // .a.bmp.XXXXXX, whose last six characters are replaced on each attempt.
    std::string name = (hidden ? "." : "") + prefix.substr(0, 200) + ".XXXXXX";
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        fill_random(&name[name.size() - 6]);
        fd = openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a name clash (EEXIST) tries again, up to 100 names; any other error ends the loop
        // with that errno.
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int saved = errno;
        close(folder);
        errno = saved;
        return false;
    }
    Slot &slot = g_slots[free_slot];
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    slot.folder = folder;
    slot.used = 1;
    fd_ = fd;
    folder_ = folder;
    slot_ = free_slot;
    name_ = name;
    path_ = name;
    return true;
}

bool TemporaryFile::rename_to(const std::string &name, bool replace)
{
    if (slot_ < 0) {
        errno = EBADF;
        return false;
    }
    SignalHold hold;
    const int done = replace ? renameat(folder_, name_.c_str(), folder_, name.c_str())
                             : rename_no_replace(folder_, name_.c_str(), name.c_str());
    if (done != 0)
        return false;
    // Once renamed, the file leaves its slot, so neither the handler nor remove() unlinks the
    // finished output; fd_ stays open until remove() or the destructor closes it.
    g_slots[slot_].used = 0;
    slot_ = -1;
    close(folder_);
    folder_ = -1;
    name_ = name;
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
        // Unlinking and freeing the slot happen under one hold, so the handler never finds a slot
        // naming a file already unlinked.
        unlinkat(folder_, name_.c_str(), 0);
        g_slots[slot_].used = 0;
        slot_ = -1;
    }
    if (folder_ >= 0)
        close(folder_);
    folder_ = -1;
    name_.clear();
    path_.clear();
    errno = saved;
}

} // namespace output_file
