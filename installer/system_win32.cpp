// The installer's file operations on Windows: wide-character calls on
// "\\?\" paths (no length limit), directories held open so that they cannot
// be renamed or removed while the run works in them, new files created with
// CREATE_NEW, reparse points never followed inside cmd\.
#include "installer/system.h"

#include "platform/scoped_handle.h"
#include "platform/wide_text.h"
#include "platform/wtf8.h"

#include <chrono>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <new>
#include <random>

struct DirectoryState {
    std::wstring path; // "\\?\" form, without a trailing separator
    FileHandle handle;
};

struct LockState {
    FileHandle handle;
};

namespace {

constexpr char scratchPrefix[] = ".install-commands-";

// A directory search, which FindClose ends: a listing that runs out of
// memory leaves by an exception.
struct SearchHandleTraits {
    using Handle = HANDLE;
    static Handle invalid() { return INVALID_HANDLE_VALUE; }
    static bool isValid(HANDLE handle) { return handle != INVALID_HANDLE_VALUE; }
    static bool close(HANDLE handle) { return FindClose(handle) != 0; }
};
using DirectorySearch = ScopedHandle<SearchHandleTraits>;

// A name in the system's wide form, only when the text spells one: text
// that is not well-formed WTF-8 would otherwise name another file (U+FFFD
// for a stray byte), so it is an error the caller reports.
FsError toSystem(const std::string& text, std::wstring& wide)
{
    WideString converted;
    std::size_t units = 0;
    switch (wideFromTextStrict(text.data(), text.size(), converted, &units)) {
    case WideEnd::Converted:
        wide.assign(converted.get(), units);
        return {};
    case WideEnd::NoMemory:
        throw std::bad_alloc();
    case WideEnd::NotText:
        break;
    }
    return FsError{ERROR_NO_UNICODE_TRANSLATION};
}

// The program's text for a wide string (WTF-8 for a lone surrogate, so that
// every name the system lists comes back to the same file).
std::string fromSystem(const wchar_t* text, std::size_t size)
{
    OwnedString converted;
    if (textFromWide(text, converted, static_cast<std::ptrdiff_t>(size)) != Status::Ok)
        throw std::bad_alloc();
    return std::string(converted.get(), wtf8FromUtf16(text, size, nullptr));
}

// The path of name in directory.
FsError child(const Directory& directory, const std::string& name, std::wstring& path)
{
    std::wstring wide;
    const FsError error = toSystem(name, wide);
    if (!error)
        path = directory->path + L"\\" + wide;
    return error;
}

// The length of a name in UTF-16 units, which the system's limits count.
std::size_t wideLength(const std::string& name)
{
    return utf16FromWtf8(name.data(), name.size(), static_cast<wchar_t*>(nullptr));
}

std::string scratchName(const char* ending)
{
    std::random_device random;
    static constexpr char digits[] = "0123456789abcdef";
    std::string name = scratchPrefix;
    for (int i = 0; i < 16; ++i)
        name += digits[random() & 15];
    return name + ending;
}

FsError lastError()
{
    const DWORD code = GetLastError();
    return FsError{static_cast<int>(code != 0 ? code : ERROR_GEN_FAILURE)};
}

HANDLE openDirectoryHandle(const std::wstring& path, bool followLink)
{
    // Others may read and add files, but not rename or remove the directory.
    return CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
}

EntryKind kindOf(DWORD attributes)
{
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return EntryKind::SymbolicLink;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return EntryKind::Directory;
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        return EntryKind::Other;
    return EntryKind::Regular;
}

bool inUse(DWORD code)
{
    return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

// Moves a file that is in use out of the way under a scratch name, and has
// it removed now or, while it stays open, at the next restart (where the
// system allows that; otherwise a later run removes it).
FsError setAsideInUse(const Directory& directory, const std::string& name, std::string& aside)
{
    aside = scratchName(".old");
    std::wstring path;
    std::wstring asidePath;
    FsError error = child(directory, name, path);
    if (!error)
        error = child(directory, aside, asidePath);
    if (error)
        return error;
    if (!MoveFileExW(path.c_str(), asidePath.c_str(), 0))
        return lastError();
    if (!DeleteFileW(asidePath.c_str()))
        MoveFileExW(asidePath.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    return {};
}

} // namespace

void DirectoryClose::operator()(DirectoryState* state) const
{
    delete state;
}

void LockRelease::operator()(LockState* state) const
{
    delete state;
}

bool fsErrorIsMissing(FsError error)
{
    return error.code == ERROR_FILE_NOT_FOUND || error.code == ERROR_PATH_NOT_FOUND;
}

namespace {

// Nothing can exist under a name the file system does not take.
bool missingOrTooLong(DWORD code)
{
    return fsErrorIsMissing(FsError{static_cast<int>(code)}) || code == ERROR_FILENAME_EXCED_RANGE
        || code == ERROR_INVALID_NAME;
}

} // namespace

bool fsErrorMayBeInUse(FsError error)
{
    return inUse(static_cast<DWORD>(error.code));
}

FsError fsNameTooLong()
{
    return FsError{ERROR_FILENAME_EXCED_RANGE};
}

FsError openDirectory(const std::string& path, Directory& directory)
{
    std::wstring given;
    if (const FsError error = toSystem(path, given))
        return error;
    // The "\\?\" form: no MAX_PATH limit, no reinterpretation.
    WideString prefixed;
    if (widePrefixedFullPath(given.c_str(), prefixed) != Status::Ok)
        throw std::bad_alloc();
    if (!prefixed)
        return FsError{ERROR_BAD_PATHNAME};
    const std::wstring full = prefixed.get();
    FileHandle handle(openDirectoryHandle(full, true));
    if (!handle)
        return lastError();
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle.get(), &information)
        || !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return FsError{ERROR_DIRECTORY};
    std::wstring trimmed = full;
    while (trimmed.size() > 7 && trimmed.back() == L'\\')
        trimmed.pop_back();
    directory.reset(new DirectoryState{trimmed, std::move(handle)});
    return {};
}

FsError openSubdirectory(const Directory& parent, const std::string& name, bool followLink, Directory& directory)
{
    std::wstring path;
    if (const FsError error = child(parent, name, path))
        return error;
    FileHandle handle(openDirectoryHandle(path, followLink));
    if (!handle)
        return lastError();
    BY_HANDLE_FILE_INFORMATION information;
    FsError error;
    if (!GetFileInformationByHandle(handle.get(), &information))
        error = lastError();
    else if (!followLink && (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        error = FsError{ERROR_CANT_ACCESS_FILE};
    else if (!(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        error = FsError{ERROR_DIRECTORY};
    if (error)
        return error;
    directory.reset(new DirectoryState{path, std::move(handle)});
    return {};
}

bool sameDirectory(const Directory& a, const Directory& b)
{
    BY_HANDLE_FILE_INFORMATION first;
    BY_HANDLE_FILE_INFORMATION second;
    return GetFileInformationByHandle(a->handle.get(), &first) && GetFileInformationByHandle(b->handle.get(), &second)
        && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh
        && first.nFileIndexLow == second.nFileIndexLow;
}

FsError listDirectory(const Directory& directory, std::vector<Entry>& entries)
{
    WIN32_FIND_DATAW found;
    const DirectorySearch search(FindFirstFileExW((directory->path + L"\\*").c_str(), FindExInfoBasic, &found,
                                                  FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!search)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? FsError{} : lastError();
    do {
        if (std::wcscmp(found.cFileName, L".") == 0 || std::wcscmp(found.cFileName, L"..") == 0)
            continue;
        entries.push_back({fromSystem(found.cFileName, std::wcslen(found.cFileName)), kindOf(found.dwFileAttributes)});
    } while (FindNextFileW(search.get(), &found));
    const DWORD code = GetLastError();
    return code == ERROR_NO_MORE_FILES ? FsError{} : FsError{static_cast<int>(code)};
}

EntryKind entryKind(const Directory& directory, const std::string& name, bool followLink)
{
    // A name the system cannot be given is nothing the installer can use.
    std::wstring path;
    if (child(directory, name, path))
        return EntryKind::Other;
    if (!followLink) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return missingOrTooLong(GetLastError()) ? EntryKind::Missing : EntryKind::Other;
        return kindOf(attributes);
    }
    const FileHandle handle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle)
        return missingOrTooLong(GetLastError()) ? EntryKind::Missing : EntryKind::Other;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(handle.get(), &information);
    return known ? kindOf(information.dwFileAttributes & ~FILE_ATTRIBUTE_REPARSE_POINT) : EntryKind::Other;
}

FsError readLink(const Directory&, const std::string&, std::string&)
{
    return FsError{ERROR_NOT_SUPPORTED};
}

ReadEnd readRegularFile(const Directory& directory, const std::string& name, bool followLink, std::uint64_t limit,
                        std::string& bytes, unsigned& mode, FsError& error)
{
    std::wstring path;
    error = child(directory, name, path);
    if (error)
        return ReadEnd::Failed;
    const FileHandle handle(CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle) {
        error = lastError();
        return ReadEnd::Failed;
    }
    BY_HANDLE_FILE_INFORMATION information;
    ReadEnd end = ReadEnd::Read;
    if (!GetFileInformationByHandle(handle.get(), &information) || GetFileType(handle.get()) != FILE_TYPE_DISK) {
        end = ReadEnd::NotRegular;
    } else if (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) {
        end = ReadEnd::NotRegular;
    } else if ((static_cast<std::uint64_t>(information.nFileSizeHigh) << 32 | information.nFileSizeLow) > limit) {
        end = ReadEnd::TooLarge;
    } else {
        mode = 0755;
        bytes.clear();
        char buffer[1 << 16];
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(handle.get(), buffer, sizeof buffer, &got, nullptr)) {
                error = lastError();
                end = ReadEnd::Failed;
                break;
            }
            if (got == 0)
                break;
            bytes.append(buffer, got);
            if (bytes.size() > limit) {
                end = ReadEnd::TooLarge;
                break;
            }
        }
    }
    return end;
}

FsError writeScratchFile(const Directory& directory, const std::string& bytes, unsigned, std::string& name)
{
    FileHandle handle;
    std::wstring path;
    for (int attempt = 0; !handle; ++attempt) {
        name = scratchName(".tmp");
        if (const FsError error = child(directory, name, path))
            return error;
        handle.reset(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle
            && ((GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) || attempt == 100))
            return lastError();
    }
    FsError error;
    std::size_t done = 0;
    while (!error && done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        if (!WriteFile(handle.get(), bytes.data() + done, chunk, &written, nullptr) || written == 0)
            error = lastError();
        done += written;
    }
    if (!error && !FlushFileBuffers(handle.get()))
        error = lastError();
    if (!handle.close() && !error)
        error = lastError();
    if (error)
        DeleteFileW(path.c_str());
    return error;
}

FsError linkScratch(const Directory&, const std::string&, std::string&)
{
    return FsError{ERROR_NOT_SUPPORTED};
}

FsError replaceEntry(const Directory& directory, const std::string& scratch, const std::string& name,
                     std::string& setAside)
{
    std::wstring from;
    std::wstring to;
    FsError error = child(directory, scratch, from);
    if (error)
        return error;
    error = child(directory, name, to);
    // Write-through: the rename is on the disk when the call returns.
    if (!error && !MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = lastError();
        // A program that runs, or a file someone holds open with delete
        // sharing, cannot be overwritten but can be renamed aside.
        if (inUse(static_cast<DWORD>(error.code)) && !setAsideInUse(directory, name, setAside))
            error = MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) ? FsError{} : lastError();
    }
    if (error)
        DeleteFileW(from.c_str());
    return error;
}

FsError removeEntry(const Directory& directory, const std::string& name, std::string& setAside)
{
    std::wstring path;
    FsError error = child(directory, name, path);
    if (error)
        return error;
    if (DeleteFileW(path.c_str()))
        return {};
    error = lastError();
    if (!inUse(static_cast<DWORD>(error.code)))
        return error;
    return setAsideInUse(directory, name, setAside) ? error : FsError{};
}

bool isScratchName(const std::string& name)
{
    return nameKey(name).compare(0, sizeof scratchPrefix - 1, nameKey(scratchPrefix)) == 0;
}

bool namesFollowWindowsRules()
{
    return true;
}

bool needsLongPaths(const Directory& directory, const std::string& name)
{
    // The path as programs see it: without "\\?\" ("\\?\UNC\" stands for "\\").
    const std::wstring& path = directory->path;
    const std::size_t prefix = path.compare(0, 8, L"\\\\?\\UNC\\") == 0 ? 6 : path.compare(0, 4, L"\\\\?\\") == 0 ? 4 : 0;
    return path.size() - prefix + 1 + wideLength(name) > MAX_PATH - 1;
}

bool nameFits(const Directory&, const std::string& name)
{
    return wideLength(name) <= MAX_PATH - 5;
}

FsError probeWritable(const Directory&)
{
    return {};
}

std::string nameKey(const std::string& name)
{
    // Text that names no file is its own key: no name's key is ever the
    // same, and every operation on it fails with the conversion's error.
    std::wstring text;
    if (toSystem(name, text))
        return name;
    if (!text.empty())
        CharUpperBuffW(&text[0], static_cast<DWORD>(text.size()));
    return fromSystem(text.data(), text.size());
}

LockEnd lockDirectory(const Directory& directory, const std::string& lockName, int waitSeconds,
                      const std::function<void()>& waiting, DirectoryLock& lock, FsError& error)
{
    // The lock is a hidden file that only one process can have open; it
    // stays when its holder closes it. A file being deleted (by an older
    // installer, which removed it) refuses access for a moment; a busy one
    // refuses sharing.
    std::wstring path;
    error = child(directory, lockName, path);
    if (error)
        return LockEnd::Failed;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
    bool told = false;
    for (;;) {
        FileHandle handle(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (handle) {
            lock.reset(new LockState{std::move(handle)});
            return LockEnd::Taken;
        }
        error = lastError();
        if (error.code != ERROR_SHARING_VIOLATION && error.code != ERROR_ACCESS_DENIED)
            return LockEnd::Failed;
        if (std::chrono::steady_clock::now() >= deadline)
            return LockEnd::TimedOut;
        if (!told && error.code == ERROR_SHARING_VIOLATION) {
            waiting();
            told = true;
        }
        Sleep(100);
    }
}

Privilege dropPrivilegeFor(const Directory&, const std::string&, std::string&, std::string&)
{
    return Privilege::Unchanged;
}

bool slashQuestionIsHelp()
{
    return true;
}

bool commandsAreLinks()
{
    return false;
}
