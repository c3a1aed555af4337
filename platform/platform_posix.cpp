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

// The launcher's signal set-up for the time a child runs, and how to undo it.
struct SignalGuard {
    struct sigaction oldInt, oldQuit, oldTerm, oldHup;
    bool forwardTerm = false, forwardHup = false;
    sigset_t oldMask;
};

void setDisposition(int signal, void (*handler)(int), struct sigaction* old)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, old);
}

bool isIgnored(int signal)
{
    struct sigaction current;
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// Ctrl-C and Ctrl-\ are ignored like system() does; SIGTERM and SIGHUP are
// passed on to the child, unless the launcher was started with them ignored
// (nohup), in which case the child inherits that too. Both are blocked until
// the child's pid is known, so none is lost in between.
void enterChildWait(SignalGuard* guard, sigset_t* childDefaults)
{
    sigemptyset(childDefaults);
    if (!isIgnored(SIGINT))
        sigaddset(childDefaults, SIGINT);
    if (!isIgnored(SIGQUIT))
        sigaddset(childDefaults, SIGQUIT);
    guard->forwardTerm = !isIgnored(SIGTERM);
    guard->forwardHup = !isIgnored(SIGHUP);

    sigset_t block;
    sigemptyset(&block);
    sigaddset(&block, SIGTERM);
    sigaddset(&block, SIGHUP);
    sigprocmask(SIG_BLOCK, &block, &guard->oldMask);

    setDisposition(SIGINT, SIG_IGN, &guard->oldInt);
    setDisposition(SIGQUIT, SIG_IGN, &guard->oldQuit);
    if (guard->forwardTerm)
        setDisposition(SIGTERM, forwardToChild, &guard->oldTerm);
    if (guard->forwardHup)
        setDisposition(SIGHUP, forwardToChild, &guard->oldHup);
}

void leaveChildWait(SignalGuard* guard)
{
    sigaction(SIGINT, &guard->oldInt, nullptr);
    sigaction(SIGQUIT, &guard->oldQuit, nullptr);
    if (guard->forwardTerm)
        sigaction(SIGTERM, &guard->oldTerm, nullptr);
    if (guard->forwardHup)
        sigaction(SIGHUP, &guard->oldHup, nullptr);
    childPid = 0;
    sigprocmask(SIG_SETMASK, &guard->oldMask, nullptr);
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
    enterChildWait(&guard, &childDefaults);

    pid_t pid = 0;
    int error = spawnChild(&pid, program, argv, guard, childDefaults);
    std::free(buffer);
    std::free(argv);
    if (error != 0) {
        leaveChildWait(&guard);
        errno = error;
        return PLATFORM_SPAWN_NOT_CREATED;
    }
    childPid = pid;
    sigprocmask(SIG_SETMASK, &guard.oldMask, nullptr);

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
