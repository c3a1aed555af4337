// Stands in for the catalog helper to show how the launcher holds it. It
// reads the request and answers in the exchange's format, translating only
// the unknown-option warning, as "[fake: NOTE] " and the English text, where
// NOTE says what standard error it was given ("null device" or not).
// FAKE_HELPER picks the rest:
//   large      the answer grows past 64 KiB (more than a pipe holds)
//   grandchild before answering, it starts itself with FAKE_HELPER=linger,
//              which writes its process id to FAKE_HELPER_FILE and waits
//              a minute; the answer comes once the file is there
//   handle     before answering, it writes "inherited" through the handle
//              whose number FAKE_HELPER_HANDLE gives, as a program that
//              inherited it could
#include "messages/catalog_protocol.h"

#include <windows.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <io.h>
#include <string>
#include <vector>

namespace {

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::vector<std::string> readFields()
{
    std::string request;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0)
        request.append(buffer, n);
    std::vector<std::string> fields;
    for (std::size_t at = 0; at < request.size();) {
        std::size_t nul = request.find('\0', at);
        if (nul == std::string::npos)
            break;
        fields.push_back(request.substr(at, nul - at));
        at = nul + 1;
    }
    return fields;
}

void lingerAMinute()
{
    std::ofstream(variable("FAKE_HELPER_FILE")) << GetCurrentProcessId() << "\n";
    Sleep(60000);
}

// Starts this program again as the lingering grandchild, inheriting nothing,
// and waits until it has written its process id.
void startGrandchild()
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    SetEnvironmentVariableW(L"FAKE_HELPER", L"linger");
    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    std::wstring line = L"fake_helper";
    if (!CreateProcessW(self, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process))
        return;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (int i = 0; i < 3000 && !std::ifstream(variable("FAKE_HELPER_FILE")).good(); ++i)
        Sleep(10);
}

void writeThroughHandle()
{
    HANDLE handle = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::stoull(variable("FAKE_HELPER_HANDLE"))));
    DWORD written = 0;
    WriteFile(handle, "inherited", 9, &written, nullptr);
}

} // namespace

int main()
{
    const std::string mode = variable("FAKE_HELPER");
    if (mode == "linger") {
        lingerAMinute();
        return 0;
    }
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    std::vector<std::string> fields = readFields();
    // The magic, the directory, two catalog names and an empty field, then
    // a context, a source text and a comment for each text.
    if (fields.size() < 5 || fields[0] != catalogProtocolMagic)
        return 2;
    if (mode == "grandchild")
        startGrandchild();
    if (mode == "handle")
        writeThroughHandle();

    const bool nullError = GetFileType(GetStdHandle(STD_ERROR_HANDLE)) == FILE_TYPE_CHAR;
    const std::string note = nullError ? "null device" : "standard error given";
    std::string answer = std::string(catalogProtocolMagic) + '\0';
    for (std::size_t i = 5; i + 2 < fields.size(); i += 3) {
        const std::string& source = fields[i + 1];
        if (source.find("Unknown option") != std::string::npos)
            answer += "[fake: " + note + "] " + source;
        // A translation that no run of the test shows carries the bulk.
        if (mode == "large" && source.find("Command line too long") != std::string::npos)
            answer += std::string(100 * 1024, 'x');
        answer += '\0';
    }
    std::fwrite(answer.data(), 1, answer.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
