// POSIX file tests and self-location (/proc/self/exe), links and the start
// of a file.
#include "platform/filesystem.h"

#include "base/strings.h"
#include "platform/paths.h"
#include "platform/scoped_handle.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

// False here: argument 0, not the running image, gives the launcher's name and directory on POSIX.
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
    // readlink writes no NUL and does not report a cut, so a result that fills the buffer may be
    // cut and is retried at twice the size. Example: a 300-byte target read with size 256 returns
    // 256, and the retry at 512 returns 300, after which the NUL goes at 300.
    for (;; size *= 2) {
        OwnedString buffer(static_cast<char*>(launcherAlloc(size)));
        if (!buffer)
            return Status::NoMemory;
        ssize_t length = readlink(link, buffer.get(), size);
        // A failing readlink (no link, no such file) leaves path null with Ok; only a failed
        // allocation is an error.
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
    // getcwd fails with ERANGE when the buffer is too small; any other failure, such as a removed
    // directory, ends with a null directory and Ok.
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
    // i = end + 1 steps past the separator. Example: "/a/./b//" yields the components "", "a",
    // ".", "b" and "", so out becomes "/a/b".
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
    // When no component is kept, as for "" or "/.", the result is the root "/".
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
    // access tests execute permission with the real, not the effective, user and group IDs.
    return stat(path, &status) == 0 && S_ISREG(status.st_mode) && access(path, X_OK) == 0;
}

bool platformSameFile(const char* a, const char* b)
{
    struct stat first, second;
    // Equal device and inode numbers mean two paths or links reach one file.
    return stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

Status platformAbsoluteDirectory(const char* path, OwnedString& directory)
{
    directory.reset();
    OwnedString cwd;
    // Only a relative path is joined to the current directory. When that directory cannot be read,
    // the result is a null directory and Ok.
    if (path[0] != '/') {
        if (currentDirectory(cwd) != Status::Ok)
            return Status::NoMemory;
        if (!cwd)
            return Status::Ok;
    }
    std::size_t cwdLength = cwd ? std::strlen(cwd.get()) : 0, pathLength = std::strlen(path);
    // There is room for cwd, the joining '/', path and the NUL. cleaned gets at least PATH_MAX
    // because realpath may write that much into it.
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
    // realpath runs only when cleanInto refused a "..". If realpath fails as well (a missing
    // directory), directory stays null.
    if (cleanInto(absolute.get(), directoryLength, cleaned.get()) || realpath(absolute.get(), cleaned.get()))
        directory = std::move(cleaned);
    return Status::Ok;
}

Status platformFullPath(const char* path, OwnedString& full)
{
    full.reset();
    // A relative path is joined to the current directory with "." and ".." kept as given.
    if (path[0] == '/')
        return stringDuplicate(full, path);
    OwnedString cwd;
    if (currentDirectory(cwd) != Status::Ok)
        return Status::NoMemory;
    if (!cwd)
        return Status::Ok;
    Status status = stringAppendPath(cwd, path, platformPathRules());
    if (status == Status::Ok)
        full = std::move(cwd);
    return status;
}

Status platformReadLink(const char* path, OwnedString& target)
{
    target.reset();
    struct stat status;
    // lstat examines the link itself, and its st_size is the target's length. One byte more lets
    // one readlink call suffice unless the link changes meanwhile.
    if (lstat(path, &status) != 0 || !S_ISLNK(status.st_mode))
        return Status::Ok;
    return readLinkGrowing(path, static_cast<std::size_t>(status.st_size) + 1, target);
}

int platformReadFileStart(const char* path, char* buffer, int size)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const Descriptor file(open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file)
        return -1;
    const int fd = file.get();
    struct stat status;
    int count = -1;
    // fstat tests the file actually opened. Anything but a regular file gives -1.
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        count = 0;
        // A read may return fewer bytes than asked, so reading repeats until size bytes or end of
        // file. Example: size 128 on a 50-byte file reads 50, then 0, giving 50.
        while (count < size) {
            ssize_t n = read(fd, buffer + count, static_cast<std::size_t>(size - count));
            if (n < 0 && errno == EINTR)
                continue;
            // A read that fails part-way leaves no start to judge by.
            if (n < 0)
                count = -1;
            if (n <= 0)
                break;
            count += static_cast<int>(n);
        }
    }
    return count;
}

// POSIX has no short names, so 0 says there is none.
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
    // Only ENAMETOOLONG counts. A missing file (ENOENT) or any other failure gives false.
    return stat(path, &status) != 0 && errno == ENAMETOOLONG;
}
