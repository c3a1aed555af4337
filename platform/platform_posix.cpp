// POSIX has no raw command line and no CreateProcess: this file reproduces
// the Windows process model. The raw command line is the Windows rendering of
// the original argument vector, and a child's command line is split by the
// Windows C runtime rules before it is started, so the child receives
// exactly what a Windows child would.
#include "platform/platform.h"

#include "launch/alloc.h"
#include "platform/windows_args.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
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

bool platformIsDirSeparator(char c)
{
    return c == '/';
}

std::size_t platformRootLength(const char* path)
{
    return path[0] == '/' ? 1 : 0;
}

const char* platformEmptyPathEntry()
{
    return ".";
}

bool platformSearchesCurrentDirectory(const char*)
{
    return false;
}

bool platformImageNamesLauncher()
{
    return false;
}

int platformLauncherImage(char** path)
{
    *path = nullptr;
    // /proc/self/exe reports a size of 0: the buffer grows until the link fits.
    for (std::size_t size = 256;; size *= 2) {
        char* buffer = static_cast<char*>(launcherAlloc(size));
        if (!buffer)
            return 1;
        ssize_t length = readlink("/proc/self/exe", buffer, size);
        if (length < 0) {
            launcherFree(buffer);
            return 0;
        }
        if (static_cast<std::size_t>(length) < size) {
            buffer[length] = '\0';
            *path = buffer;
            return 0;
        }
        launcherFree(buffer);
    }
}

bool platformPathExists(const char* path)
{
    struct stat status;
    return stat(path, &status) == 0;
}

bool platformIsDirectory(const char* path)
{
    struct stat status;
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool platformIsExecutableFile(const char* path)
{
    struct stat status;
    return stat(path, &status) == 0 && S_ISREG(status.st_mode) && access(path, X_OK) == 0;
}

bool platformSameFile(const char* a, const char* b)
{
    struct stat first, second;
    return stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

namespace {

// The current directory as a heap string (null when it cannot be read).
int currentDirectory(char** directory)
{
    *directory = nullptr;
    for (std::size_t size = 256;; size *= 2) {
        char* buffer = static_cast<char*>(launcherAlloc(size));
        if (!buffer)
            return 1;
        if (getcwd(buffer, size)) {
            *directory = buffer;
            return 0;
        }
        launcherFree(buffer);
        if (errno != ERANGE)
            return 0;
    }
}

bool isDotDot(const char* component, std::size_t length)
{
    return length == 2 && component[0] == '.' && component[1] == '.';
}

// Copies the components of path[0, length) into out, dropping "." and empty
// ones; returns false when a ".." is met (the caller asks the file system).
bool cleanInto(const char* path, std::size_t length, char* out)
{
    std::size_t used = 0;
    for (std::size_t i = 0; i < length;) {
        std::size_t end = i;
        while (end < length && path[end] != '/')
            ++end;
        std::size_t componentLength = end - i;
        if (isDotDot(path + i, componentLength))
            return false;
        if (componentLength > 0 && !(componentLength == 1 && path[i] == '.')) {
            out[used++] = '/';
            std::memcpy(out + used, path + i, componentLength);
            used += componentLength;
        }
        i = end + 1;
    }
    if (used == 0)
        out[used++] = '/';
    out[used] = '\0';
    return true;
}

} // namespace

int platformAbsoluteDirectory(const char* path, char** directory)
{
    *directory = nullptr;
    char* cwd = nullptr;
    if (path[0] != '/') {
        if (currentDirectory(&cwd) != 0)
            return 1;
        if (!cwd)
            return 0;
    }
    std::size_t cwdLength = cwd ? std::strlen(cwd) : 0, pathLength = std::strlen(path);
    std::size_t size = cwdLength + 1 + pathLength + 1;
    char* absolute = static_cast<char*>(launcherAlloc(size));
    char* cleaned = static_cast<char*>(launcherAlloc(size < PATH_MAX ? PATH_MAX : size));
    if (!absolute || !cleaned) {
        launcherFree(cwd);
        launcherFree(absolute);
        launcherFree(cleaned);
        return 1;
    }
    std::size_t used = 0;
    if (cwd) {
        std::memcpy(absolute, cwd, cwdLength);
        absolute[cwdLength] = '/';
        used = cwdLength + 1;
    }
    std::memcpy(absolute + used, path, pathLength + 1);
    launcherFree(cwd);
    // The directory part ends at the last separator; the file name goes.
    std::size_t directoryLength = std::strrchr(absolute, '/') - absolute;
    absolute[directoryLength] = '\0';
    if (!cleanInto(absolute, directoryLength, cleaned) && !realpath(absolute, cleaned)) {
        launcherFree(cleaned);
        cleaned = nullptr;
    }
    launcherFree(absolute);
    *directory = cleaned;
    return 0;
}

int platformReadLink(const char* path, char** target)
{
    *target = nullptr;
    struct stat status;
    if (lstat(path, &status) != 0 || !S_ISLNK(status.st_mode))
        return 0;
    for (std::size_t size = static_cast<std::size_t>(status.st_size) + 1;; size *= 2) {
        char* buffer = static_cast<char*>(launcherAlloc(size));
        if (!buffer)
            return 1;
        ssize_t length = readlink(path, buffer, size);
        if (length < 0) {
            launcherFree(buffer);
            return 0;
        }
        if (static_cast<std::size_t>(length) < size) {
            buffer[length] = '\0';
            *target = buffer;
            return 0;
        }
        launcherFree(buffer);
    }
}

int platformReadFileStart(const char* path, char* buffer, int size)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat status;
    int count = -1;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        count = 0;
        while (count < size) {
            ssize_t n = read(fd, buffer + count, static_cast<std::size_t>(size - count));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            count += static_cast<int>(n);
        }
    }
    close(fd);
    return count;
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
    // posix_spawn would take a bare name from the current directory.
    if (!std::strchr(program, '/')) {
        errno = ENOENT;
        return PLATFORM_SPAWN_NOT_CREATED;
    }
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
