// The Windows side: the process's own command line, CreateProcessA, short
// (8.3) path names and the C runtime's environment.
#include "platform/platform.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

Status platformRawCommandLine(const ProcessArguments&, OwnedString& line)
{
    const char* raw = GetCommandLineA();
    std::size_t size = std::strlen(raw) + 1;
    line.reset(static_cast<char*>(launcherAlloc(size)));
    if (!line)
        return Status::NoMemory;
    std::memcpy(line.get(), raw, size);
    return Status::Ok;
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

int platformPutEnv(OwnedString entry)
{
    // The runtime may keep the entry itself in its environment, so it is
    // never released.
    return _putenv(entry.release());
}

Status platformErrorText(int error, OwnedString& text)
{
    char message[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(error), 0, message, sizeof message, nullptr);
    if (length == 0)
        length = static_cast<DWORD>(std::snprintf(message, sizeof message, "system error %d", error));
    // The system's texts end in a line break.
    while (length > 0 && (message[length - 1] == '\n' || message[length - 1] == '\r' || message[length - 1] == ' '))
        --length;
    text.reset(static_cast<char*>(launcherAlloc(length + 1)));
    if (!text)
        return Status::NoMemory;
    std::memcpy(text.get(), message, length);
    text.get()[length] = '\0';
    return Status::Ok;
}

SpawnOutcome platformSpawnAndWait(const char* program, const char* commandLine)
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
        int error = static_cast<int>(GetLastError());
        SetConsoleCtrlHandler(ignoreInterrupt, FALSE);
        return {SpawnEnd::NotCreated, 0, error};
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    BOOL haveCode = GetExitCodeProcess(process.hProcess, &code);
    int error = haveCode ? 0 : static_cast<int>(GetLastError());
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    SetConsoleCtrlHandler(ignoreInterrupt, FALSE);
    if (!haveCode)
        return {SpawnEnd::NoExitCode, 0, error};
    return {SpawnEnd::Exited, static_cast<std::int32_t>(code), 0};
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
