#include "platform/helper_run.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

#include <cstring>
#include <cwchar>
#include <memory>

namespace {

// How long a killed helper may take to end.
constexpr DWORD endWaitMilliseconds = 1000;

// A handle that closes itself.
class Handle {
public:
    Handle() = default;
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    HANDLE* slot() { return &handle_; }
    void reset()
    {
        if (handle_)
            CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};

constexpr DWORD pipeBytes = 64 * 1024;

// An anonymous pipe whose end given to the helper is inheritable and whose
// own end is not, so that no later child of the launcher inherits it.
bool makePipe(Handle& readEnd, Handle& writeEnd, bool helperReads)
{
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    if (!CreatePipe(readEnd.slot(), writeEnd.slot(), &inheritable, pipeBytes))
        return false;
    HANDLE own = helperReads ? writeEnd.get() : readEnd.get();
    return SetHandleInformation(own, HANDLE_FLAG_INHERIT, 0) != 0;
}

using WideString = std::unique_ptr<wchar_t, ModuleFree>;

// text in code page as UTF-16; null when it cannot be converted.
WideString toWide(const char* text, UINT codePage)
{
    int length = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (length <= 0)
        return nullptr;
    WideString wide(static_cast<wchar_t*>(launcherAlloc(static_cast<std::size_t>(length) * sizeof(wchar_t))));
    if (!wide || MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text, -1, wide.get(), length) != length)
        return nullptr;
    return wide;
}

Status fromWide(const wchar_t* wide, UINT codePage, OwnedString& text)
{
    text.reset();
    int length = WideCharToMultiByte(codePage, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return Status::NoMemory;
    text.reset(static_cast<char*>(launcherAlloc(static_cast<std::size_t>(length))));
    if (!text || WideCharToMultiByte(codePage, 0, wide, -1, text.get(), length, nullptr, nullptr) != length) {
        text.reset();
        return Status::NoMemory;
    }
    return Status::Ok;
}

Status convert(const char* text, UINT from, UINT to, OwnedString& converted)
{
    WideString wide = toWide(text, from);
    if (!wide) {
        converted.reset();
        return Status::NoMemory;
    }
    return fromWide(wide.get(), to, converted);
}

// An absolute path (drive or UNC) in code page as a wide path that the
// system takes at any length: "\\?\" before the full path, "\\?\UNC\"
// for a share.
WideString widePath(const char* path, UINT codePage)
{
    WideString wide = toWide(path, codePage);
    if (!wide)
        return nullptr;
    DWORD fullLength = GetFullPathNameW(wide.get(), 0, nullptr, nullptr);
    if (fullLength == 0)
        return nullptr;
    constexpr DWORD prefixLength = 8; // the longer of the two prefixes
    WideString full(static_cast<wchar_t*>(launcherAlloc((fullLength + prefixLength) * sizeof(wchar_t))));
    if (!full)
        return nullptr;
    wchar_t* at = full.get() + prefixLength;
    DWORD written = GetFullPathNameW(wide.get(), fullLength, at, nullptr);
    if (written == 0 || written >= fullLength)
        return nullptr;
    bool share = at[0] == L'\\' && at[1] == L'\\';
    bool drive = at[1] == L':' && at[2] == L'\\';
    if (!share && !drive)
        return nullptr;
    const wchar_t* prefix = share ? L"\\\\?\\UNC" : L"\\\\?\\";
    if (share)
        at += 1; // "\\server" becomes "\\?\UNC\server"
    std::size_t length = std::wcslen(prefix);
    wchar_t* start = at - length;
    std::memcpy(start, prefix, length * sizeof(wchar_t));
    if (start != full.get())
        std::memmove(full.get(), start, (std::wcslen(start) + 1) * sizeof(wchar_t));
    return full;
}

// The program's path as CreateProcessW takes it: as it is below MAX_PATH;
// beyond, its short (8.3) form where the volume has one, else the full path
// with the prefix that lifts the limit on systems with long paths enabled.
WideString startablePath(const char* program)
{
    WideString wide = toWide(program, CP_ACP);
    if (!wide || std::wcslen(wide.get()) < MAX_PATH)
        return wide;
    WideString full = widePath(program, CP_ACP);
    if (!full)
        return nullptr;
    DWORD length = GetShortPathNameW(full.get(), nullptr, 0);
    if (length == 0)
        return full;
    WideString shortPath(static_cast<wchar_t*>(launcherAlloc(length * sizeof(wchar_t))));
    if (!shortPath || GetShortPathNameW(full.get(), shortPath.get(), length) >= length)
        return full;
    // The short form keeps the prefix; below MAX_PATH it does without.
    const wchar_t* plain = shortPath.get();
    if (std::wcsncmp(plain, L"\\\\?\\", 4) == 0 && plain[5] == L':')
        plain += 4;
    if (std::wcslen(plain) >= MAX_PATH)
        return full;
    std::memmove(shortPath.get(), plain, (std::wcslen(plain) + 1) * sizeof(wchar_t));
    return shortPath;
}

} // namespace

HelperEnd platformAskHelper(const char* program, const char* request, std::size_t requestSize,
                            const HelperLimits& limits, OwnedString& answer, std::size_t& answerSize,
                            int& startError)
{
    answer.reset();
    answerSize = 0;
    startError = 0;
    Handle requestRead, requestWrite, answerRead, answerWrite;
    // The request fits the pipe's buffer, so writing it never waits for the
    // helper.
    if (!program || requestSize > pipeBytes / 2 ||
        !makePipe(requestRead, requestWrite, true) || !makePipe(answerRead, answerWrite, false))
        return HelperEnd::NotStarted;
    DWORD written = 0;
    if (!WriteFile(requestWrite.get(), request, static_cast<DWORD>(requestSize), &written, nullptr) ||
        written != requestSize)
        return HelperEnd::NotStarted;
    requestWrite.reset();

    // The command line is the program's name alone, quoted (a Windows path
    // holds no double quote).
    WideString application = startablePath(program);
    WideString name = toWide(program, CP_ACP);
    if (!application || !name)
        return HelperEnd::NotStarted;
    std::size_t length = std::wcslen(name.get());
    WideString commandLine(static_cast<wchar_t*>(launcherAlloc((length + 3) * sizeof(wchar_t))));
    if (!commandLine)
        return HelperEnd::NoMemory;
    commandLine.get()[0] = L'"';
    std::memcpy(commandLine.get() + 1, name.get(), length * sizeof(wchar_t));
    commandLine.get()[length + 1] = L'"';
    commandLine.get()[length + 2] = L'\0';

    STARTUPINFOW startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = requestRead.get();
    startup.hStdOutput = answerWrite.get();
    startup.hStdError = nullptr; // nothing of the helper reaches the user
    PROCESS_INFORMATION process;
    // The launcher is single-threaded: no other child can be created while
    // the helper's ends are inheritable, and they are closed right after.
    if (!CreateProcessW(application.get(), commandLine.get(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process)) {
        startError = static_cast<int>(GetLastError());
        return HelperEnd::NotStarted;
    }
    requestRead.reset();
    answerWrite.reset();
    Handle helper, thread;
    *helper.slot() = process.hProcess;
    *thread.slot() = process.hThread;

    // The answer fits the pipe's buffer: the helper writes it and ends. One
    // that does not end in time is killed, whatever it has written.
    if (WaitForSingleObject(helper.get(), static_cast<DWORD>(limits.milliseconds)) != WAIT_OBJECT_0) {
        // Killed and waited for, within a bound of its own: a helper that
        // the system cannot end is left to it rather than hanging the run.
        const bool ended =
            TerminateProcess(helper.get(), 1) && WaitForSingleObject(helper.get(), endWaitMilliseconds) == WAIT_OBJECT_0;
        return ended ? HelperEnd::TimedOut : HelperEnd::Failed;
    }
    DWORD available = 0;
    if (!PeekNamedPipe(answerRead.get(), nullptr, 0, nullptr, &available, nullptr))
        available = 0;
    if (available > limits.answerBytes)
        return HelperEnd::Failed;
    answer.reset(static_cast<char*>(launcherAlloc(available + 1)));
    if (!answer)
        return HelperEnd::NoMemory;
    DWORD got = 0;
    while (answerSize < available) {
        if (!ReadFile(answerRead.get(), answer.get() + answerSize, available - static_cast<DWORD>(answerSize), &got,
                      nullptr) ||
            got == 0) {
            answer.reset();
            answerSize = 0;
            return HelperEnd::Failed;
        }
        answerSize += got;
    }
    answer.get()[answerSize] = '\0';
    return HelperEnd::Answered;
}

Status platformToExchange(const char* local, OwnedString& exchanged)
{
    return convert(local, CP_ACP, CP_UTF8, exchanged);
}

Status platformFromExchange(const char* exchanged, OwnedString& local)
{
    return convert(exchanged, CP_UTF8, CP_ACP, local);
}

int platformReadExchangedFile(const char* path, char* buffer, int size)
{
    WideString wide = widePath(path, CP_UTF8);
    if (!wide)
        return -1;
    Handle file;
    // A directory cannot be opened without backup semantics, and a device
    // or pipe is refused below: only a regular file is read.
    *file.slot() = CreateFileW(wide.get(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file.get() == INVALID_HANDLE_VALUE) {
        *file.slot() = nullptr;
        return -1;
    }
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return -1;
    int count = 0;
    while (count < size) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer + count, static_cast<DWORD>(size - count), &got, nullptr) || got == 0)
            break;
        count += static_cast<int>(got);
    }
    return count;
}

void platformBinaryStandardStreams()
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

void platformAdoptUserLocale()
{
}
