// The catalog helper on Windows: started as the script is (platform/
// child_start_win32), in a job that takes it and everything it starts along,
// with only its pipe ends and the null device to inherit; its answer is read
// while it runs, so that an answer larger than the pipe's buffer never waits
// for the time limit.
#include "platform/helper_run.h"

#include "base/strings.h"
#include "platform/child_start_win32.h"
#include "platform/filesystem.h"
#include "platform/wide_text.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

#include <cstring>
#include <cwchar>

namespace {

// How long a killed helper may take to end.
constexpr DWORD endWaitMilliseconds = 1000;

// How long the launcher waits for the helper's end between two looks at the
// pipe: the end itself wakes it at once.
constexpr DWORD pollMilliseconds = 2;

constexpr DWORD pipeBytes = 64 * 1024;

// An anonymous pipe whose end given to the helper is inheritable and whose
// own end is not, so that no other child of the launcher inherits it.
bool makePipe(OwnedHandle& readEnd, OwnedHandle& writeEnd, bool helperReads)
{
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    HANDLE readHandle = nullptr, writeHandle = nullptr;
    if (!CreatePipe(&readHandle, &writeHandle, &inheritable, pipeBytes))
        return false;
    readEnd.reset(readHandle);
    writeEnd.reset(writeHandle);
    HANDLE own = helperReads ? writeHandle : readHandle;
    return SetHandleInformation(own, HANDLE_FLAG_INHERIT, 0) != 0;
}

// The null device, inheritable: the helper's standard error.
OwnedHandle openNullDevice()
{
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    HANDLE null = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                              0, nullptr);
    return OwnedHandle(null == INVALID_HANDLE_VALUE ? nullptr : null);
}

// The helper's command line: its name alone, quoted (a Windows path holds
// no double quote).
WideString helperCommandLine(const char* program)
{
    std::size_t length = 0;
    WideString name = wideFromText(program, &length);
    if (!name)
        return nullptr;
    WideString line(static_cast<wchar_t*>(launcherAlloc((length + 3) * sizeof(wchar_t))));
    if (!line)
        return nullptr;
    line.get()[0] = L'"';
    std::memcpy(line.get() + 1, name.get(), length * sizeof(wchar_t));
    line.get()[length + 1] = L'"';
    line.get()[length + 2] = L'\0';
    return line;
}

DWORD millisecondsLeft(ULONGLONG deadline)
{
    ULONGLONG now = GetTickCount64();
    return now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
}

// Reads what the helper writes while it runs, until the answer is whole
// (the helper has ended and the pipe holds nothing more, or every write end
// is closed), the answer grows past the limit, or the deadline passes. The
// helper's end counts, not only the pipe's: a program the helper started may
// still hold a copy of its output. A pipe cannot be waited on together with
// the process, so the pipe is looked at between short waits for the
// helper's end.
HelperEnd readAnswer(HANDLE pipe, HANDLE helper, const HelperLimits& limits, ULONGLONG deadline, OwnedString& answer,
                     std::size_t& size)
{
    std::size_t capacity = 4096;
    answer.reset(static_cast<char*>(launcherAlloc(capacity)));
    if (!answer)
        return HelperEnd::NoMemory;
    size = 0;
    for (;;) {
        // Looked at before the pipe: what an ended helper wrote is in it.
        const bool ended = WaitForSingleObject(helper, 0) == WAIT_OBJECT_0;
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) {
            if (GetLastError() != ERROR_BROKEN_PIPE)
                return HelperEnd::Failed;
            break;
        }
        if (available == 0) {
            if (ended)
                break;
            DWORD left = millisecondsLeft(deadline);
            if (left == 0)
                return HelperEnd::TimedOut;
            WaitForSingleObject(helper, left < pollMilliseconds ? left : pollMilliseconds);
            continue;
        }
        if (size + available > limits.answerBytes)
            return HelperEnd::Failed;
        if (size + available + 1 > capacity) {
            while (size + available + 1 > capacity)
                capacity *= 2;
            char* grown = static_cast<char*>(launcherRealloc(answer.get(), capacity));
            if (!grown)
                return HelperEnd::NoMemory;
            static_cast<void>(answer.release());
            answer.reset(grown);
        }
        DWORD got = 0;
        if (!ReadFile(pipe, answer.get() + size, available, &got, nullptr) || got == 0)
            return HelperEnd::Failed;
        size += got;
    }
    answer.get()[size] = '\0';
    return HelperEnd::Answered;
}

} // namespace

HelperEnd platformAskHelper(const char* program, const char* request, std::size_t requestSize,
                            const HelperLimits& limits, OwnedString& answer, std::size_t& answerSize,
                            int& startError)
{
    answer.reset();
    answerSize = 0;
    startError = 0;
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(limits.milliseconds);
    OwnedHandle requestRead, requestWrite, answerRead, answerWrite;
    // The request fits the pipe's buffer, so writing it never waits for the
    // helper.
    if (!program || requestSize > pipeBytes / 2 || !makePipe(requestRead, requestWrite, true) ||
        !makePipe(answerRead, answerWrite, false))
        return HelperEnd::NotStarted;
    DWORD written = 0;
    if (!WriteFile(requestWrite.get(), request, static_cast<DWORD>(requestSize), &written, nullptr) ||
        written != requestSize)
        return HelperEnd::NotStarted;
    requestWrite.reset();
    OwnedHandle null = openNullDevice();
    WideString application = startablePath(program);
    WideString commandLine = helperCommandLine(program);
    if (!application || !commandLine)
        return HelperEnd::NoMemory;

    // Nothing of the helper reaches the user; it inherits its three handles
    // and no other.
    const StandardHandles handles = {requestRead.get(), answerWrite.get(), null.get()};
    const ChildStart start = {application.get(), commandLine.get(), JobReach::WholeTree, &handles, CREATE_NO_WINDOW};
    StartedChild helper;
    if (DWORD error = startChild(start, helper)) {
        startError = static_cast<int>(error);
        return HelperEnd::NotStarted;
    }
    // Once the helper holds its ends, only its end of the answer pipe keeps
    // the pipe open: its end tells the answer is whole.
    requestRead.reset();
    answerWrite.reset();
    null.reset();

    HelperEnd end = readAnswer(answerRead.get(), helper.process.get(), limits, deadline, answer, answerSize);
    answerRead.reset();
    // A helper that did not answer is killed at once; one that answered has
    // until the deadline to end. Either way the job ends whatever it started
    // when it is closed here.
    const DWORD allowed = end == HelperEnd::Answered ? millisecondsLeft(deadline) : 0;
    if (WaitForSingleObject(helper.process.get(), allowed) != WAIT_OBJECT_0) {
        // Killed and waited for, within a bound of its own: a helper that
        // the system cannot end is left to it rather than hanging the run.
        const bool ended = TerminateProcess(helper.process.get(), 1) &&
                           WaitForSingleObject(helper.process.get(), endWaitMilliseconds) == WAIT_OBJECT_0;
        if (end == HelperEnd::TimedOut && !ended)
            end = HelperEnd::Failed;
    }
    if (end != HelperEnd::Answered) {
        answer.reset();
        answerSize = 0;
    }
    return end;
}

Status platformToExchange(const char* local, OwnedString& exchanged)
{
    // The launcher's text is UTF-8 already.
    return stringDuplicate(exchanged, local);
}

Status platformFromExchange(const char* exchanged, OwnedString& local)
{
    return stringDuplicate(local, exchanged);
}

int platformReadExchangedFile(const char* path, char* buffer, int size)
{
    return platformReadFileStart(path, buffer, size);
}

void platformBinaryStandardStreams()
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

void platformAdoptUserLocale()
{
}
