// POSIX has no raw command line and no CreateProcess: this file reproduces
// the Windows process model. The raw command line is the Windows rendering of
// the original argument vector, and a child's command line is split by the
// Windows C runtime rules before it is started (posix_child.cpp), so the
// child receives exactly what a Windows child would.
#include "platform/platform.h"
#include "platform/windows_args.h"

#include "base/strings.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

PathRules platformPathRules()
{
    return {platformDirSeparator(), platformIsDirSeparator, platformRootLength};
}

Status platformPathEntry(const char* entry, std::size_t length, OwnedString& directory)
{
    if (length == 0)
        return stringDuplicate(directory, ".");
    const char* home = std::getenv("HOME");
    if (entry[0] == '~' && (length == 1 || entry[1] == '/') && home && *home) {
        Status status = stringDuplicate(directory, home);
        if (status != Status::Ok || length == 1)
            return status;
        OwnedString rest;
        status = stringCopy(rest, entry + 1, length - 1);
        if (status == Status::Ok)
            status = stringAppend(directory, rest.get(), "");
        return status;
    }
    return stringCopy(directory, entry, length);
}

bool platformIsFullPath(const char* path)
{
    return path[0] == '/';
}

bool platformTrailingListSeparatorAddsEntry()
{
    return true;
}

bool platformSearchesCurrentDirectory(const char*)
{
    return false;
}

bool platformImageNamesLauncher()
{
    return false;
}

namespace {

// Reads a link's target into a buffer that grows until it fits (the size
// that lstat gives for /proc/self/exe is 0). Leaves path null when it is no
// link.
Status readLinkGrowing(const char* link, std::size_t size, OwnedString& path)
{
    path.reset();
    for (;; size *= 2) {
        OwnedString buffer(static_cast<char*>(launcherAlloc(size)));
        if (!buffer)
            return Status::NoMemory;
        ssize_t length = readlink(link, buffer.get(), size);
        if (length < 0)
            return Status::Ok;
        if (static_cast<std::size_t>(length) < size) {
            buffer.get()[length] = '\0';
            path = std::move(buffer);
            return Status::Ok;
        }
    }
}

// The current directory (null when it cannot be read).
Status currentDirectory(OwnedString& directory)
{
    directory.reset();
    for (std::size_t size = 256;; size *= 2) {
        OwnedString buffer(static_cast<char*>(launcherAlloc(size)));
        if (!buffer)
            return Status::NoMemory;
        if (getcwd(buffer.get(), size)) {
            directory = std::move(buffer);
            return Status::Ok;
        }
        if (errno != ERANGE)
            return Status::Ok;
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

Status platformLauncherImage(OwnedString& path)
{
    return readLinkGrowing("/proc/self/exe", 256, path);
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

Status platformAbsoluteDirectory(const char* path, OwnedString& directory)
{
    directory.reset();
    OwnedString cwd;
    if (path[0] != '/') {
        if (currentDirectory(cwd) != Status::Ok)
            return Status::NoMemory;
        if (!cwd)
            return Status::Ok;
    }
    std::size_t cwdLength = cwd ? std::strlen(cwd.get()) : 0, pathLength = std::strlen(path);
    std::size_t size = cwdLength + 1 + pathLength + 1;
    OwnedString absolute(static_cast<char*>(launcherAlloc(size)));
    OwnedString cleaned(static_cast<char*>(launcherAlloc(size < PATH_MAX ? PATH_MAX : size)));
    if (!absolute || !cleaned)
        return Status::NoMemory;
    std::size_t used = 0;
    if (cwd) {
        std::memcpy(absolute.get(), cwd.get(), cwdLength);
        absolute.get()[cwdLength] = '/';
        used = cwdLength + 1;
    }
    std::memcpy(absolute.get() + used, path, pathLength + 1);
    // The directory part ends at the last separator; the file name goes.
    std::size_t directoryLength = static_cast<std::size_t>(std::strrchr(absolute.get(), '/') - absolute.get());
    absolute.get()[directoryLength] = '\0';
    if (cleanInto(absolute.get(), directoryLength, cleaned.get()) || realpath(absolute.get(), cleaned.get()))
        directory = std::move(cleaned);
    return Status::Ok;
}

Status platformReadLink(const char* path, OwnedString& target)
{
    target.reset();
    struct stat status;
    if (lstat(path, &status) != 0 || !S_ISLNK(status.st_mode))
        return Status::Ok;
    return readLinkGrowing(path, static_cast<std::size_t>(status.st_size) + 1, target);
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

Status platformOwnArguments(ArgumentStore&, int&, char**&)
{
    return Status::Ok;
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

// POSIX passes the arguments as a vector: no line limit of its own (the
// system's argument size limit fails the start itself), no code page.
Status platformCheckCommandLine(const char*, LineCheck& check)
{
    check = LineCheck();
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

Status platformErrorText(SystemError error, OwnedString& text)
{
    // The C runtime's numbers are the system's.
    return stringDuplicate(text, std::strerror(error.number));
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
    // One call asks about all three (a closed one reports POLLNVAL), as
    // every command pays for it; the descriptor-by-descriptor test serves
    // only when poll itself fails.
    pollfd standard[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    bool polled = poll(standard, 3, 0) >= 0;
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        bool closed = polled ? (standard[descriptor].revents & POLLNVAL) != 0
                             : fcntl(descriptor, F_GETFD) == -1 && errno == EBADF;
        if (!closed)
            continue;
        // Open for the other direction: the launcher's own reads of 0 and
        // writes to 1 and 2 then fail with EBADF, as on the closed
        // descriptor. open takes the lowest free number, which is this one:
        // the lower ones are open by now.
        if (open("/dev/null", (descriptor == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC) != descriptor)
            return;
    }
}
