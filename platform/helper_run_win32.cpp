#include "platform/helper_run.h"

#include <windows.h>

#include <cstring>

namespace {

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

bool isAbsolute(const char* path)
{
    bool drive = ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':' &&
                 (path[2] == '\\' || path[2] == '/');
    bool unc = (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/');
    return drive || unc;
}

} // namespace

HelperEnd platformAskHelper(const char* program, const char* request, std::size_t requestSize,
                            const HelperLimits& limits, OwnedString& answer, std::size_t& answerSize)
{
    answer.reset();
    answerSize = 0;
    Handle requestRead, requestWrite, answerRead, answerWrite;
    // The request fits the pipe's buffer, so writing it never waits for the
    // helper.
    if (!program || !isAbsolute(program) || requestSize > pipeBytes / 2 ||
        !makePipe(requestRead, requestWrite, true) || !makePipe(answerRead, answerWrite, false))
        return HelperEnd::NotStarted;
    DWORD written = 0;
    if (!WriteFile(requestWrite.get(), request, static_cast<DWORD>(requestSize), &written, nullptr) ||
        written != requestSize)
        return HelperEnd::NotStarted;
    requestWrite.reset();

    // The command line is the program's name alone, quoted: a Windows path
    // holds no double quote.
    std::size_t length = std::strlen(program);
    OwnedString commandLine(static_cast<char*>(launcherAlloc(length + 3)));
    if (!commandLine)
        return HelperEnd::NoMemory;
    commandLine.get()[0] = '"';
    std::memcpy(commandLine.get() + 1, program, length);
    std::memcpy(commandLine.get() + 1 + length, "\"", 2);

    STARTUPINFOA startup;
    std::memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = requestRead.get();
    startup.hStdOutput = answerWrite.get();
    startup.hStdError = nullptr; // nothing of the helper reaches the user
    PROCESS_INFORMATION process;
    // The launcher is single-threaded: no other child can be created while
    // the helper's ends are inheritable, and they are closed right after.
    if (!CreateProcessA(program, commandLine.get(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process))
        return HelperEnd::NotStarted;
    requestRead.reset();
    answerWrite.reset();
    Handle helper, thread;
    *helper.slot() = process.hProcess;
    *thread.slot() = process.hThread;

    // The answer fits the pipe's buffer: the helper writes it and ends. One
    // that does not end in time is killed, whatever it has written.
    if (WaitForSingleObject(helper.get(), static_cast<DWORD>(limits.milliseconds)) != WAIT_OBJECT_0) {
        TerminateProcess(helper.get(), 1);
        WaitForSingleObject(helper.get(), INFINITE);
        return HelperEnd::TimedOut;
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

void platformAdoptUserLocale()
{
}
