// POSIX has no raw command line and no CreateProcess: this file reproduces
// the Windows process model. The raw command line is the Windows rendering of
// the original argument vector, and a child's command line is split by the
// Windows C runtime rules before it is started, so the child receives
// exactly what a Windows child would.
#include "platform/platform.h"
#include "platform/windows_args.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

volatile sig_atomic_t childPid = 0;

void forwardToChild(int signal)
{
    int savedErrno = errno;
    if (childPid > 0)
        kill(childPid, signal);
    errno = savedErrno;
}

// The signals the launcher handles while a child runs: Ctrl-C and Ctrl-\ are
// ignored, as system() does; SIGTERM and SIGHUP are passed on to the child.
constexpr int guardedSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
constexpr int guardedCount = sizeof guardedSignals / sizeof guardedSignals[0];

// What the launcher changed for the time a child runs, to be undone after.
struct SignalGuard {
    struct sigaction old[guardedCount];
    bool installed[guardedCount] = {};
    struct sigaction oldChild;
    bool childDefaulted = false;
    sigset_t oldMask;
    bool masked = false;
};

bool isIgnored(int signal)
{
    struct sigaction current;
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void leaveChildWait(SignalGuard* guard)
{
    for (int i = 0; i < guardedCount; ++i)
        if (guard->installed[i])
            sigaction(guardedSignals[i], &guard->old[i], nullptr);
    if (guard->childDefaulted)
        sigaction(SIGCHLD, &guard->oldChild, nullptr);
    childPid = 0;
    if (guard->masked)
        sigprocmask(SIG_SETMASK, &guard->oldMask, nullptr);
}

// Sets the signals up for the wait; returns 0 or the error number (the
// caller undoes what was done with leaveChildWait either way). A signal the launcher was started with ignored
// (nohup) stays ignored and the child inherits that; the others get their
// default action back in the child (childDefaults). SIGTERM and SIGHUP are
// blocked until the child's pid is known, so none is lost in between.
// SIGCHLD gets its default action for the wait: a caller that ignores it
// (perl's $SIG{CHLD}="IGNORE", then exec) would otherwise have the system reap
// the child, and its status would be lost. The child is started with that
// default as well: an inherited "ignore" is the caller's way of reaping its
// own children and would break every wait of the script's (perl's system()
// and backticks give -1), and a Windows child inherits nothing of the kind.
int enterChildWait(SignalGuard* guard, sigset_t* childDefaults)
{
    sigemptyset(childDefaults);
    struct sigaction childDefault;
    std::memset(&childDefault, 0, sizeof childDefault);
    childDefault.sa_handler = SIG_DFL;
    sigemptyset(&childDefault.sa_mask);
    if (sigaction(SIGCHLD, &childDefault, &guard->oldChild) != 0)
        return errno;
    guard->childDefaulted = true;
    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGTERM);
    sigaddset(&block, SIGHUP);
    if (sigprocmask(SIG_BLOCK, &block, &guard->oldMask) != 0)
        return errno;
    guard->masked = true;
    for (int i = 0; i < guardedCount; ++i) {
        int signal = guardedSignals[i];
        if (isIgnored(signal))
            continue;
        bool interrupt = signal == SIGINT || signal == SIGQUIT;
        if (interrupt)
            sigaddset(childDefaults, signal);
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = interrupt ? SIG_IGN : forwardToChild;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        if (sigaction(signal, &action, &guard->old[i]) != 0)
            return errno;
        guard->installed[i] = true;
    }
    return 0;
}

// Starts the child with the attributes that give it the launcher's inherited
// signal state: its original mask, and the default action for the signals
// that the launcher ignores only while it waits.
int spawnChild(pid_t* pid, const char* program, char** argv, const SignalGuard& guard,
               const sigset_t& childDefaults)
{
    posix_spawnattr_t attributes;
    int error = posix_spawnattr_init(&attributes);
    if (error != 0)
        return error;
    error = posix_spawnattr_setsigmask(&attributes, &guard.oldMask);
    if (error == 0)
        error = posix_spawnattr_setsigdefault(&attributes, &childDefaults);
    if (error == 0)
        error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (error == 0)
        error = posix_spawn(pid, program, nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    return error;
}

} // namespace

char platformDirSeparator()
{
    return '/';
}

char platformPathListSeparator()
{
    return ':';
}

const char* platformExecutableSuffix()
{
    return "";
}

// One launcher file serves every command, so replacing it upgrades them all.
PlatformCommandForm platformCommandForm()
{
    return PlatformCommandForm::SymbolicLink;
}

Status platformRawCommandLine(const ProcessArguments& arguments, OwnedString& line)
{
    std::size_t length = windowsRenderedLength(arguments.count, arguments.values);
    line.reset(static_cast<char*>(launcherAlloc(length + 1)));
    if (!line)
        return Status::NoMemory;
    windowsRenderCommandLine(arguments.count, arguments.values, line.get());
    return Status::Ok;
}

std::uint32_t platformShortPath(const char*, char*, std::uint32_t)
{
    return 0;
}

bool platformIsRegularFile(const char* path)
{
    struct stat status;
    return stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

bool platformPathTooLong(const char* path)
{
    struct stat status;
    return stat(path, &status) != 0 && errno == ENAMETOOLONG;
}

void platformWriteText(std::FILE* stream, const char* text)
{
    std::fputs(text, stream);
}

int platformPutEnv(OwnedString entry)
{
    // setenv keeps its own copy, so the entry is released here and nothing
    // the environment drops later is lost.
    char* equals = std::strchr(entry.get(), '=');
    if (!equals) {
        errno = EINVAL;
        return -1;
    }
    *equals = '\0';
    return setenv(entry.get(), equals + 1, 1);
}

Status platformErrorText(int error, OwnedString& text)
{
    const char* message = std::strerror(error);
    std::size_t size = std::strlen(message) + 1;
    text.reset(static_cast<char*>(launcherAlloc(size)));
    if (!text)
        return Status::NoMemory;
    std::memcpy(text.get(), message, size);
    return Status::Ok;
}

SpawnOutcome platformSpawnAndWait(const char* program, const char* commandLine)
{
    std::size_t length = std::strlen(commandLine);
    std::unique_ptr<char, ModuleFree> buffer(static_cast<char*>(launcherAlloc(windowsSplitBufferSize(length))));
    std::unique_ptr<char*, ModuleFree> argv(
        static_cast<char**>(launcherAlloc(windowsSplitSlotCount(length) * sizeof(char*))));
    if (!buffer || !argv)
        return {SpawnEnd::NoMemory, 0, ENOMEM};
    windowsSplitCommandLine(commandLine, buffer.get(), argv.get());

    SignalGuard guard;
    sigset_t childDefaults;
    pid_t pid = 0;
    int error = enterChildWait(&guard, &childDefaults);
    if (error == 0)
        error = spawnChild(&pid, program, argv.get(), guard, childDefaults);
    buffer.reset();
    argv.reset();
    if (error != 0) {
        leaveChildWait(&guard);
        return {SpawnEnd::NotCreated, 0, error};
    }
    childPid = pid;
    if (sigprocmask(SIG_SETMASK, &guard.oldMask, nullptr) == 0)
        guard.masked = false;

    int status = 0;
    pid_t waited;
    do
        waited = waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    int waitError = waited < 0 ? errno : 0;
    leaveChildWait(&guard);

    if (waited != pid)
        return {SpawnEnd::NoExitCode, 0, waitError};
    if (WIFEXITED(status))
        return {SpawnEnd::Exited, WEXITSTATUS(status), 0};
    if (WIFSIGNALED(status))
        return {SpawnEnd::Signalled, WTERMSIG(status), 0};
    return {SpawnEnd::NoExitCode, 0, 0};
}

bool platformIsQuietSignal(int signal)
{
    return signal == SIGINT || signal == SIGQUIT || signal == SIGPIPE || signal == SIGTERM || signal == SIGHUP;
}

void platformEndBySignal(int signal)
{
    struct rlimit core;
    if (getrlimit(RLIMIT_CORE, &core) == 0) {
        core.rlim_cur = 0;
        setrlimit(RLIMIT_CORE, &core);
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal);
}

void platformGuardStandardDescriptors()
{
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        // Open for the other direction: the launcher's own reads of 0 and
        // writes to 1 and 2 then fail with EBADF, as on the closed
        // descriptor. open takes the lowest free number, which is this one:
        // the lower ones are open by now.
        if (open("/dev/null", (descriptor == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC) != descriptor)
            return;
    }
}
