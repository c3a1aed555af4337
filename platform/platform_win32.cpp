// The Windows side: the process's own command line, CreateProcessA, short
// (8.3) path names and the C runtime's environment.
#include "platform/platform.h"

#include "launch/alloc.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace {

// Ctrl-C and Ctrl-Break go to every process on the console; while a child
// runs, the child decides and the launcher waits for its status. A handler
// (not SetConsoleCtrlHandler(NULL, TRUE)) keeps the child from inheriting the
// ignore flag.
BOOL WINAPI ignoreInterrupt(DWORD event)
{
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

} // namespace

char platformDirSeparator()
{
    return '\\';
}

char platformPathListSeparator()
{
    return ';';
}

const char* platformExecutableSuffix()
{
    return ".exe";
}

bool platformIsDirSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::size_t platformRootLength(const char* path)
{
    if (platformIsDirSeparator(path[0]) && platformIsDirSeparator(path[1])) {
        // \\server\share\ : the root ends after the share's separator.
        std::size_t i = 2;
        for (int parts = 0; parts < 2 && path[i]; ++parts) {
            while (path[i] && !platformIsDirSeparator(path[i]))
                ++i;
            if (path[i])
                ++i;
        }
        return i;
    }
    if (path[0] && path[1] == ':')
        return platformIsDirSeparator(path[2]) ? 3 : 2;
    return platformIsDirSeparator(path[0]) ? 1 : 0;
}

const char* platformEmptyPathEntry()
{
    return "";
}

bool platformSearchesCurrentDirectory(const char* name)
{
    return NeedCurrentDirectoryForExePathA(name) != FALSE;
}

bool platformImageNamesLauncher()
{
    return true;
}

int platformLauncherImage(char** path)
{
    *path = nullptr;
    for (DWORD size = MAX_PATH;; size *= 2) {
        char* buffer = static_cast<char*>(launcherAlloc(size));
        if (!buffer)
            return 1;
        DWORD length = GetModuleFileNameA(nullptr, buffer, size);
        if (length == 0) {
            launcherFree(buffer);
            return 0;
        }
        // A name that fills the buffer may have been cut.
        if (length < size) {
            *path = buffer;
            return 0;
        }
        launcherFree(buffer);
    }
}

bool platformPathExists(const char* path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool platformIsDirectory(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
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

int platformAbsoluteDirectory(const char* path, char** directory)
{
    *directory = nullptr;
    DWORD size = GetFullPathNameA(path, 0, nullptr, nullptr);
    if (size == 0)
        return 0;
    char* full = static_cast<char*>(launcherAlloc(size));
    if (!full)
        return 1;
    DWORD length = GetFullPathNameA(path, size, full, nullptr);
    if (length == 0 || length >= size) {
        launcherFree(full);
        return 0;
    }
    // The file name goes; the root stays whole ("C:\").
    std::size_t root = platformRootLength(full), cut = length;
    while (cut > root && !platformIsDirSeparator(full[cut - 1]))
        --cut;
    if (cut > root)
        --cut;
    full[cut] = '\0';
    *directory = full;
    return 0;
}

int platformReadLink(const char*, char** target)
{
    // The running image names the launcher on Windows; no link is followed.
    *target = nullptr;
    return 0;
}

int platformReadFileStart(const char* path, char* buffer, int size)
{
    int fd = _open(path, _O_RDONLY | _O_BINARY);
    if (fd < 0)
        return -1;
    struct _stat64i32 status;
    int count = -1;
    if (_fstat64i32(fd, &status) == 0 && (status.st_mode & 0xF000) == 0x8000) {
        count = 0;
        while (count < size) {
            int n = _read(fd, buffer + count, static_cast<unsigned>(size - count));
            if (n <= 0)
                break;
            count += n;
        }
    }
    _close(fd);
    return count;
}

void platformSaveArguments(int, char**)
{
}

const char* platformRawCommandLine()
{
    return GetCommandLineA();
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

int platformPutEnv(char* entry)
{
    return _putenv(entry);
}

PlatformSpawnResult platformSpawnAndWait(const char* program, const char* commandLine,
                                         std::int32_t* exitCode)
{
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    // The size of the structure on this architecture.
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    ZeroMemory(&process, sizeof process);

    // CreateProcessA takes a bare name from the current directory.
    if (!std::strpbrk(program, "\\/:") && !platformSearchesCurrentDirectory(program)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return PLATFORM_SPAWN_NOT_CREATED;
    }
    SetConsoleCtrlHandler(ignoreInterrupt, TRUE);
    // CreateProcessA does not write to the command line; only the wide
    // version may.
    if (!CreateProcessA(program, const_cast<char*>(commandLine), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &startup, &process)) {
        SetConsoleCtrlHandler(ignoreInterrupt, FALSE);
        return PLATFORM_SPAWN_NOT_CREATED;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    BOOL haveCode = GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    SetConsoleCtrlHandler(ignoreInterrupt, FALSE);
    if (!haveCode)
        return PLATFORM_SPAWN_NO_EXIT_CODE;
    *exitCode = static_cast<std::int32_t>(code);
    return PLATFORM_SPAWN_OK;
}
