// The Windows side: the process's own command line, CreateProcessA, short
// (8.3) path names and the C runtime's environment.
#include "platform/platform.h"

#include <windows.h>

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

// Symbolic links need a privilege most users lack, and a program started
// through one finds its own directory in the link's target.
PlatformCommandForm platformCommandForm()
{
    return PLATFORM_COMMAND_COPY;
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
