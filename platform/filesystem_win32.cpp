// Windows file tests, self-location (the running image), the start of a file
// and short (8.3) path names. Every path goes to the wide functions, from
// MAX_PATH on with the prefix that lifts the limit, so that a suite installed
// below a deep directory finds itself and its files on every Windows.
#include "platform/filesystem.h"
#include "platform/paths.h"
#include "platform/scoped_handle.h"
#include "platform/wide_text.h"
#include "platform/wtf8.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <memory>

namespace {

// The largest path the wide functions take, its final NUL included.
constexpr DWORD longestWidePath = 32768;

DWORD attributesOf(const char* path)
{
    WidePath wide(path);
    return wide ? GetFileAttributesW(wide.get()) : INVALID_FILE_ATTRIBUTES;
}

bool fileIdentity(const char* path, BY_HANDLE_FILE_INFORMATION* information)
{
    WidePath wide(path);
    if (!wide)
        return false;
    FileHandle file(CreateFileW(wide.get(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file && GetFileInformationByHandle(file.get(), information) != FALSE;
}

// The prefix that WidePath added, taken off again: "\\?\C:\..." becomes
// "C:\...", "\\?\UNC\server\..." becomes "\\server\...". A path that came
// with the prefix keeps it.
const wchar_t* withoutAddedPrefix(const char* given, wchar_t* wide)
{
    if (std::strncmp(given, "\\\\?\\", 4) == 0 || std::wcsncmp(wide, L"\\\\?\\", 4) != 0)
        return wide;
    if (std::wcsncmp(wide + 4, L"UNC\\", 4) == 0) {
        wide[6] = L'\\';
        return wide + 6;
    }
    return wide + 4;
}

// The system's full path name of wide as text (the wide function takes and
// gives paths of any length); null when the system gives none.
Status fullPathText(const wchar_t* wide, OwnedString& text)
{
    text.reset();
    DWORD size = GetFullPathNameW(wide, 0, nullptr, nullptr);
    if (size == 0)
        return Status::Ok;
    WideString full(static_cast<wchar_t*>(launcherAlloc(size * sizeof(wchar_t))));
    if (!full)
        return Status::NoMemory;
    DWORD length = GetFullPathNameW(wide, size, full.get(), nullptr);
    if (length == 0 || length >= size)
        return Status::Ok;
    return textFromWide(full.get(), text, static_cast<std::ptrdiff_t>(length));
}

} // namespace

bool platformImageNamesLauncher()
{
    return true;
}

Status platformLauncherImage(OwnedString& path)
{
    path.reset();
    wchar_t local[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, local, MAX_PATH);
    if (length == 0)
        return Status::Ok;
    if (length < MAX_PATH)
        return textFromWide(local, path, static_cast<std::ptrdiff_t>(length));
    // Below a deep directory: a larger buffer until the name fits whole (a
    // name that fills the buffer may have been cut).
    for (DWORD size = 2 * MAX_PATH; size <= longestWidePath; size *= 2) {
        WideString buffer(static_cast<wchar_t*>(launcherAlloc(size * sizeof(wchar_t))));
        if (!buffer)
            return Status::NoMemory;
        length = GetModuleFileNameW(nullptr, buffer.get(), size);
        if (length == 0)
            return Status::Ok;
        if (length < size)
            return textFromWide(buffer.get(), path, static_cast<std::ptrdiff_t>(length));
    }
    return Status::Ok;
}

bool platformPathExists(const char* path)
{
    return attributesOf(path) != INVALID_FILE_ATTRIBUTES;
}

bool platformIsDirectory(const char* path)
{
    DWORD attributes = attributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool platformIsExecutableFile(const char* path)
{
    // The executable suffix, which every candidate carries, makes a file executable.
    return platformIsRegularFile(path);
}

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
    WideString wide = wideFromText(path);
    if (!wide)
        return Status::NoMemory;
    OwnedString text;
    if (fullPathText(wide.get(), text) != Status::Ok)
        return Status::NoMemory;
    if (!text)
        return Status::Ok;
    // The file name goes; the root stays whole ("C:\").
    std::size_t root = platformRootLength(text.get()), cut = std::strlen(text.get());
    while (cut > root && !platformIsDirSeparator(text.get()[cut - 1]))
        --cut;
    if (cut > root)
        --cut;
    text.get()[cut] = '\0';
    directory = std::move(text);
    return Status::Ok;
}

Status platformFullPath(const char* path, OwnedString& full)
{
    full.reset();
    WideString wide;
    switch (wideFromTextStrict(path, std::strlen(path), wide)) {
    case WideEnd::Converted:
        return fullPathText(wide.get(), full);
    case WideEnd::NoMemory:
        return Status::NoMemory;
    case WideEnd::NotText:
        break;
    }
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
    WidePath wide(path);
    if (!wide)
        return -1;
    FileHandle file(CreateFileW(wide.get(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return -1;
    // A directory cannot be opened without backup semantics, and a device or
    // pipe is refused here: only a regular file is read.
    int count = -1;
    if (GetFileType(file.get()) == FILE_TYPE_DISK) {
        count = 0;
        while (count < size) {
            DWORD got = 0;
            // A read that fails part-way leaves no start to judge by.
            if (!ReadFile(file.get(), buffer + count, static_cast<DWORD>(size - count), &got, nullptr)) {
                count = -1;
                break;
            }
            if (got == 0)
                break;
            count += static_cast<int>(got);
        }
    }
    return count;
}

std::uint32_t platformShortPath(const char* path, char* buffer, std::uint32_t size)
{
    WidePath wide(path);
    if (!wide)
        return 0;
    // Most short forms fit the stack; a longer one (below a deep directory)
    // gets the heap.
    wchar_t local[MAX_PATH];
    wchar_t* found = local;
    DWORD length = GetShortPathNameW(wide.get(), local, MAX_PATH);
    WideString grown;
    if (length >= MAX_PATH) {
        grown.reset(static_cast<wchar_t*>(launcherAlloc(length * sizeof(wchar_t))));
        if (!grown)
            return 0;
        DWORD needed = length;
        length = GetShortPathNameW(wide.get(), grown.get(), needed);
        if (length >= needed)
            return 0;
        found = grown.get();
    }
    if (length == 0)
        return 0;
    const wchar_t* shortForm = withoutAddedPrefix(path, found);
    const std::size_t units = std::wcslen(shortForm);
    const std::size_t bytes = wtf8FromUtf16(shortForm, units, nullptr);
    if (bytes < size) {
        wtf8FromUtf16(shortForm, units, buffer);
        buffer[bytes] = '\0';
    }
    return static_cast<std::uint32_t>(bytes);
}

bool platformIsRegularFile(const char* path)
{
    // A search reads the attributes without opening anything, so that a
    // device name ("NUL", "CON") is no file, and takes the prefixed form.
    WidePath wide(path);
    if (!wide || std::wcspbrk(wide.get() + (wide.prefixed() ? 4 : 0), L"*?"))
        return false;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(wide.get(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool platformPathTooLong(const char* path)
{
    // The launcher reaches any path by the prefixed form, so its own test
    // is the word on whether a file is there; only that test failing for
    // length (a component longer than the file system allows, more than
    // 32,767 characters in all) is a path too long. A file that is simply
    // not there below a deep root is missing, and what follows from that
    // (the fallback program, the scripts directory) follows.
    WidePath wide(path);
    return wide && GetFileAttributesW(wide.get()) == INVALID_FILE_ATTRIBUTES &&
           GetLastError() == ERROR_FILENAME_EXCED_RANGE;
}
