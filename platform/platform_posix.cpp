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
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

char* rawCommandLine = nullptr;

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
    childPid = 0;
    if (guard->masked)
        sigprocmask(SIG_SETMASK, &guard->oldMask, nullptr);
}

// Sets the signals up for the wait; returns 0 or the error number (the
// caller undoes what was done with leaveChildWait either way). A signal the launcher was started with ignored
// (nohup) stays ignored and the child inherits that; the others get their
// default action back in the child (childDefaults). SIGTERM and SIGHUP are
// blocked until the child's pid is known, so none is lost in between.
int enterChildWait(SignalGuard* guard, sigset_t* childDefaults)
{
    sigemptyset(childDefaults);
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
    return PLATFORM_COMMAND_SYMLINK;
}

void platformSaveArguments(int argc, char** argv)
{
    std::size_t length = windowsRenderedLength(argc, argv);
    std::free(rawCommandLine);
    rawCommandLine = static_cast<char*>(std::malloc(length + 1));
    if (rawCommandLine)
        windowsRenderCommandLine(argc, argv, rawCommandLine);
}

const char* platformRawCommandLine()
{
    return rawCommandLine;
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

int platformPutEnv(char* entry)
{
    return putenv(entry);
}

PlatformSpawnResult platformSpawnAndWait(const char* program, const char* commandLine,
                                         std::int32_t* exitCode)
{
    std::size_t length = std::strlen(commandLine);
    char* buffer = static_cast<char*>(std::malloc(windowsSplitBufferSize(length)));
    char** argv = static_cast<char**>(std::malloc(windowsSplitSlotCount(length) * sizeof(char*)));
    if (!buffer || !argv) {
        std::free(buffer);
        std::free(argv);
        errno = ENOMEM;
        return PLATFORM_SPAWN_NOT_CREATED;
    }
    windowsSplitCommandLine(commandLine, buffer, argv);

    SignalGuard guard;
    sigset_t childDefaults;
    pid_t pid = 0;
    int error = enterChildWait(&guard, &childDefaults);
    if (error == 0)
        error = spawnChild(&pid, program, argv, guard, childDefaults);
    std::free(buffer);
    std::free(argv);
    if (error != 0) {
        leaveChildWait(&guard);
        errno = error;
        return PLATFORM_SPAWN_NOT_CREATED;
    }
    childPid = pid;
    if (sigprocmask(SIG_SETMASK, &guard.oldMask, nullptr) == 0)
        guard.masked = false;

    int status = 0;
    pid_t waited;
    do
        waited = waitpid(pid, &status, 0);
    while (waited < 0 && errno == EINTR);
    leaveChildWait(&guard);

    if (waited != pid)
        return PLATFORM_SPAWN_NO_EXIT_CODE;
    if (WIFEXITED(status))
        *exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        *exitCode = 128 + WTERMSIG(status);
    else
        return PLATFORM_SPAWN_NO_EXIT_CODE;
    return PLATFORM_SPAWN_OK;
}
