// The Windows side: the process's own command line, CreateProcessA, short
// (8.3) path names and the C runtime's environment.
#include "platform/platform.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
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

PlatformSpawnResult platformSpawnAndWait(const char* program, const char* commandLine, std::int32_t* code)
{
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    // The size of the structure on this architecture.
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    ZeroMemory(&process, sizeof process);

    SetConsoleCtrlHandler(ignoreInterrupt, TRUE);
    // CreateProcessA does not write to the command line; only the wide
    // version may.
    if (!CreateProcessA(program, const_cast<char*>(commandLine), nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS,
                        nullptr, nullptr, &startup, &process)) {
        *code = static_cast<std::int32_t>(GetLastError());
        SetConsoleCtrlHandler(ignoreInterrupt, FALSE);
        return PLATFORM_SPAWN_NOT_CREATED;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0;
    BOOL haveCode = GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    SetConsoleCtrlHandler(ignoreInterrupt, FALSE);
    if (!haveCode)
        return PLATFORM_SPAWN_NO_EXIT_CODE;
    *code = static_cast<std::int32_t>(exitCode);
    return PLATFORM_SPAWN_OK;
}

void platformSystemErrorText(std::int32_t error, char* buffer, std::size_t size)
{
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(error), 0, buffer, static_cast<DWORD>(size), nullptr);
    if (length == 0) {
        std::snprintf(buffer, size, "Windows error %lu", static_cast<unsigned long>(static_cast<DWORD>(error)));
        return;
    }
    // The system's texts end with a line break (and some with a blank).
    while (length > 0 && (buffer[length - 1] == '\r' || buffer[length - 1] == '\n' || buffer[length - 1] == ' '))
        buffer[--length] = '\0';
}

// A Windows child ends with an exit code only: there is never a signal to
// report or pass on.
bool platformIsQuietSignal(int)
{
    return false;
}

void platformEndBySignal(int)
{
}

// The C runtime keeps descriptors 0, 1 and 2 for the standard handles
// whether or not they exist, so no file the launcher opens can take them.
void platformGuardStandardDescriptors()
{
}
