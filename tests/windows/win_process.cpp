#include "win_process.h"

#include <windows.h>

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

    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process;
    ZeroMemory(&process, sizeof process);
    std::string line = commandLine;
    BOOL created = CreateProcessA(application.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  cwd.empty() ? nullptr : cwd.c_str(), &startup, &process);
    DWORD error = created ? 0 : GetLastError();
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (!created) {
        run.err = "CreateProcessA failed, error " + std::to_string(error);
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
