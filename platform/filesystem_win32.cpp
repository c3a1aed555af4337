// Windows file tests, self-location (the running image), the start of a file
// and short (8.3) path names.
#include "platform/filesystem.h"
#include "platform/paths.h"

#include <windows.h>

#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <memory>
#include <sys/stat.h>

namespace {

// The path as wide characters, absolute and with the long-path prefix, for
// the few reads that must work below a directory deeper than the 8-bit
// functions reach (the catalogs, which the launcher must find to say that a
// path is too long). Null when it cannot be made.
std::unique_ptr<wchar_t, ModuleFree> longWidePath(const char* path)
{
    int length = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (length <= 0)
        return nullptr;
    std::unique_ptr<wchar_t, ModuleFree> wide(
        static_cast<wchar_t*>(launcherAlloc(static_cast<std::size_t>(length) * sizeof(wchar_t))));
    if (!wide || MultiByteToWideChar(CP_ACP, 0, path, -1, wide.get(), length) != length)
        return nullptr;
    DWORD fullLength = GetFullPathNameW(wide.get(), 0, nullptr, nullptr);
    if (fullLength == 0)
        return nullptr;
    const wchar_t prefix[] = L"\\\\?\\";
    constexpr DWORD prefixLength = sizeof prefix / sizeof prefix[0] - 1;
    std::unique_ptr<wchar_t, ModuleFree> full(
        static_cast<wchar_t*>(launcherAlloc((fullLength + prefixLength) * sizeof(wchar_t))));
    if (!full)
        return nullptr;
    std::memcpy(full.get(), prefix, prefixLength * sizeof(wchar_t));
    DWORD written = GetFullPathNameW(wide.get(), fullLength, full.get() + prefixLength, nullptr);
    // A UNC path would need another prefix: such a path is left to the 8-bit functions.
    if (written == 0 || written >= fullLength || full.get()[prefixLength] == L'\\')
        return nullptr;
    return full;
}

bool tooLongForTheNarrowFunctions(const char* path)
{
    return std::strlen(path) >= MAX_PATH;
}

} // namespace

bool platformImageNamesLauncher()
{
    return true;
}

Status platformLauncherImage(OwnedString& path)
{
    path.reset();
    for (DWORD size = MAX_PATH;; size *= 2) {
        OwnedString buffer(static_cast<char*>(launcherAlloc(size)));
        if (!buffer)
            return Status::NoMemory;
        DWORD length = GetModuleFileNameA(nullptr, buffer.get(), size);
        if (length == 0)
            return Status::Ok;
        // A name that fills the buffer may have been cut.
        if (length < size) {
            path = std::move(buffer);
            return Status::Ok;
        }
    }
}

bool platformPathExists(const char* path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool platformIsDirectory(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES && tooLongForTheNarrowFunctions(path))
        if (std::unique_ptr<wchar_t, ModuleFree> wide = longWidePath(path))
            attributes = GetFileAttributesW(wide.get());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool platformIsExecutableFile(const char* path)
{
    // The executable suffix, which every candidate carries, makes a file executable.
    return platformIsRegularFile(path);
}

namespace {

bool fileIdentity(const char* path, BY_HANDLE_FILE_INFORMATION* information)
{
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BOOL known = GetFileInformationByHandle(file, information);
    CloseHandle(file);
    return known != FALSE;
}

} // namespace

bool platformSameFile(const char* a, const char* b)
{
    BY_HANDLE_FILE_INFORMATION first, second;
    return fileIdentity(a, &first) && fileIdentity(b, &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

Status platformAbsoluteDirectory(const char* path, OwnedString& directory)
{
    directory.reset();
    DWORD size = GetFullPathNameA(path, 0, nullptr, nullptr);
    if (size == 0)
        return Status::Ok;
    OwnedString full(static_cast<char*>(launcherAlloc(size)));
    if (!full)
        return Status::NoMemory;
    DWORD length = GetFullPathNameA(path, size, full.get(), nullptr);
    if (length == 0 || length >= size)
        return Status::Ok;
    // The file name goes; the root stays whole ("C:\").
    std::size_t root = platformRootLength(full.get()), cut = length;
    while (cut > root && !platformIsDirSeparator(full.get()[cut - 1]))
        --cut;
    if (cut > root)
        --cut;
    full.get()[cut] = '\0';
    directory = std::move(full);
    return Status::Ok;
}

Status platformReadLink(const char*, OwnedString& target)
{
    // The running image names the launcher on Windows; no link is followed.
    target.reset();
    return Status::Ok;
}

int platformReadFileStart(const char* path, char* buffer, int size)
{
    int fd = _open(path, _O_RDONLY | _O_BINARY);
    if (fd < 0 && tooLongForTheNarrowFunctions(path))
        if (std::unique_ptr<wchar_t, ModuleFree> wide = longWidePath(path))
            fd = _wopen(wide.get(), _O_RDONLY | _O_BINARY);
    if (fd < 0)
        return -1;
    struct _stat64i32 status;
    int count = -1;
    if (_fstat64i32(fd, &status) == 0 && (status.st_mode & 0xF000) == 0x8000) {
        count = 0;
        while (count < size) {
            int n = _read(fd, buffer + count, static_cast<unsigned>(size - count));
            // A read that fails part-way leaves no start to judge by.
            if (n < 0)
                count = -1;
            if (n <= 0)
                break;
            count += n;
        }
    }
    _close(fd);
    return count;
}

std::uint32_t platformShortPath(const char* path, char* buffer, std::uint32_t size)
{
    return GetShortPathNameA(path, buffer, size);
}

bool platformIsRegularFile(const char* path)
{
    struct _stat64i32 status;
    return _stat64i32(path, &status) == 0 && (status.st_mode & 0xF000) == 0x8000;
}

bool platformPathTooLong(const char* path)
{
    // The 8-bit file functions convert the name into a buffer of MAX_PATH
    // characters unless long paths are enabled; a longer name fails with this
    // error whether or not the file exists.
    return GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILENAME_EXCED_RANGE;
}
