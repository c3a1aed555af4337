#include "win_process.h"

#include "platform/wtf8.h"

#include <windows.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

void drain(HANDLE pipe, std::string* sink)
{
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0)
        sink->append(buffer, n);
}

// The test's text (UTF-8, WTF-8 for a lone surrogate) as wide characters.
std::wstring wide(const std::string& text)
{
    std::wstring out(utf16FromWtf8(text.data(), text.size(), static_cast<wchar_t*>(nullptr)), L'\0');
    utf16FromWtf8(text.data(), text.size(), out.data());
    return out;
}

} // namespace

WinRun runWindows(const std::string& application, const std::string& commandLine, const std::string& cwd)
{
    WinRun run;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0) || !CreatePipe(&errRead, &errWrite, &inherit, 0))
        return run;
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process;
    ZeroMemory(&process, sizeof process);
    // What CreateProcessA does, without a limit of its own on the line's length.
    std::wstring program = wide(application), line = wide(commandLine), directory = wide(cwd);
    BOOL created = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  cwd.empty() ? nullptr : directory.c_str(), &startup, &process);
    DWORD error = created ? 0 : GetLastError();
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (!created) {
        run.err = "CreateProcessW failed, error " + std::to_string(error);
        CloseHandle(outRead);
        CloseHandle(errRead);
        return run;
    }
    std::thread errReader(drain, errRead, &run.err);
    drain(outRead, &run.out);
    errReader.join();
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    run.status = static_cast<std::int32_t>(code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(outRead);
    CloseHandle(errRead);
    return run;
}

namespace {

// One argument as Wine's Windows-rules split gives it back to the POSIX
// program (the texts used here hold no backslash).
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

int runPosixShell(const std::string& script, const std::string& arg1, const std::string& arg2)
{
    std::string line = "sh -c " + quoted(script) + " sh " + quoted(arg1) + " " + quoted(arg2);
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    ZeroMemory(&process, sizeof process);
    if (!CreateProcessA("Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return static_cast<int>(code);
}

std::string posixPathOf(const std::string& windowsPath)
{
    const char* prefix = std::getenv("WINEPREFIX");
    std::string path = std::string(prefix ? prefix : "") + "/dosdevices/" +
                       static_cast<char>(std::tolower(static_cast<unsigned char>(windowsPath[0]))) + ":";
    for (std::size_t i = 2; i < windowsPath.size(); ++i)
        path += windowsPath[i] == '\\' ? '/' : windowsPath[i];
    return path;
}

MappedDrive::MappedDrive(const std::string& directory)
{
    HANDLE turn = CreateFileA("C:\\windows\\temp\\perllauncher-tests-drives.lock", GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    OVERLAPPED whole{};
    if (turn != INVALID_HANDLE_VALUE && LockFileEx(turn, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole))
        turn_ = turn;
    else if (turn != INVALID_HANDLE_VALUE)
        CloseHandle(turn);
    // A mark in the directory tells this mapping from a letter's earlier
    // one: Wine reads the drive links again only now and then, and until it
    // does, a letter that was mapped before may still show the old directory.
    const std::string mark = "mapped-drive-" + std::to_string(GetCurrentProcessId()) + ".mark";
    HANDLE created = CreateFileA((directory + "\\" + mark).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created != INVALID_HANDLE_VALUE)
        CloseHandle(created);
    // ln -sn fails when the link exists: whoever creates it owns the letter.
    // Without -n, ln would follow a letter that another test holds and make
    // a link inside that test's directory, and both would own the letter.
    for (char letter = 'y'; letter >= 'p' && !letter_; --letter) {
        std::string drive(1, letter);
        if (runPosixShell("ln -sn \"$1\" \"$WINEPREFIX/dosdevices/$2:\" 2>/dev/null", posixPathOf(directory), drive) != 0)
            continue;
        const std::string shown = std::string(1, letter) + ":\\" + mark;
        for (int i = 0; i < 200 && GetFileAttributesA(shown.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (GetFileAttributesA(shown.c_str()) != INVALID_FILE_ATTRIBUTES)
            letter_ = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
        else
            runPosixShell("rm -f \"$WINEPREFIX/dosdevices/$1:\"", drive);
    }
    DeleteFileA((directory + "\\" + mark).c_str());
}

MappedDrive::~MappedDrive()
{
    if (letter_)
        runPosixShell("rm -f \"$WINEPREFIX/dosdevices/$1:\"",
                      std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(letter_)))));
    if (turn_) {
        OVERLAPPED whole{};
        UnlockFileEx(turn_, 0, 1, 0, &whole);
        CloseHandle(turn_);
    }
}
