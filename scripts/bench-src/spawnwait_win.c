/* The floor for any Windows launcher that must wait for its child: a program
   that only starts the rest of its own command line with CreateProcess and
   waits for it, returning its exit code. */
#include <windows.h>

int main(void)
{
    // The rest of the command line after this program's own (unquoted) name.
    char* line = GetCommandLineA();
    while (*line && *line != ' ')
        ++line;
    while (*line == ' ')
        ++line;
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!*line || !CreateProcessA(NULL, line, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process))
        return 127;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 127;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return (int)code;
}
