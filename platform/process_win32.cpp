// The Windows side of the process: its own command line, the child's
// command-line check, CreateProcessW and the job that takes the child along.
#include "platform/process.h"

#include "platform/command_line_win32.h"

#include "base/strings.h"
#include "platform/windows_args.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <type_traits>

namespace {

// Ctrl-C and Ctrl-Break go to every process on the console; while a child
// runs, the child decides and the launcher waits for its status. A handler
// (not SetConsoleCtrlHandler(NULL, TRUE)) keeps the child from inheriting the
// ignore flag.
BOOL WINAPI ignoreInterrupt(DWORD event)
{
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

// Ctrl-C is the child's to handle for as long as it runs.
struct InterruptGuard {
    InterruptGuard() { SetConsoleCtrlHandler(ignoreInterrupt, TRUE); }
    ~InterruptGuard() { SetConsoleCtrlHandler(ignoreInterrupt, FALSE); }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;
};

// Closes a handle of the system's when its owner goes.
struct HandleClose {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleClose>;

// A job that takes the child with it when the launcher ends: whatever ends
// the launcher closes its handle to the job, and the system then kills the
// processes in it. The job handle is not inherited, so the child cannot keep
// the job alive. With silent breakaway the script's own children start
// outside the job, so a program the script leaves running on purpose is never
// touched. Null when the system gives no such job.
HANDLE createKillOnCloseJob()
{
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (!job)
        return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
    ZeroMemory(&limits, sizeof limits);
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_SILENT_BREAKAWAY_OK;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        CloseHandle(job);
        return nullptr;
    }
    return job;
}

using WideText = std::unique_ptr<wchar_t, ModuleFree>;

// The text in the local code page as wide characters; length receives their
// count without the final null. Null when memory ran out or the text cannot
// be converted.
WideText wideFromLocal(const char* text, std::size_t* length)
{
    int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (size <= 0)
        return nullptr;
    WideText wide(static_cast<wchar_t*>(launcherAlloc(static_cast<std::size_t>(size) * sizeof(wchar_t))));
    if (!wide || MultiByteToWideChar(CP_ACP, 0, text, -1, wide.get(), size) != size)
        return nullptr;
    if (length)
        *length = static_cast<std::size_t>(size - 1);
    return wide;
}

// CreateProcess takes a command line of at most 32,767 characters, its
// final null included.
constexpr std::size_t longestCommandLine = 32766;

// The code page in which a program without a UTF-8 manifest reads its
// command line: the system's, whatever the launcher's own manifest made of
// its process. Systems that know no locale name for the system's locale
// (Wine 8) still know its number. 0 when the system does not say.
UINT systemAnsiCodePage()
{
    constexpr LCTYPE query = LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER;
    DWORD codePage = 0;
    LPWSTR answer = reinterpret_cast<LPWSTR>(&codePage);
    constexpr int answerSize = sizeof codePage / sizeof(wchar_t);
    if (GetLocaleInfoEx(LOCALE_NAME_SYSTEM_DEFAULT, query, answer, answerSize) == 0 &&
        GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, query, answer, answerSize) == 0)
        return 0;
    return codePage;
}

// The single byte the code page turns the character into only by best fit,
// or 0 when it holds the character itself (or has no byte for it at all, or
// turns it into more than one).
char bestFitByte(UINT codePage, const wchar_t* character, int units)
{
    char plain[8], strict[8];
    int plainLength = WideCharToMultiByte(codePage, 0, character, units, plain, sizeof plain, nullptr, nullptr);
    if (plainLength != 1 || (plain[0] & 0x80))
        return 0;
    BOOL defaulted = FALSE;
    int strictLength =
        WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, character, units, strict, sizeof strict, nullptr, &defaulted);
    // A code page that takes no WC_NO_BEST_FIT_CHARS: a non-ASCII character
    // that became ASCII was fitted.
    if (strictLength == 0 || defaulted || strictLength != plainLength || strict[0] != plain[0])
        return plain[0];
    return 0;
}

bool isSurrogatePair(const wchar_t* p)
{
    return p[0] >= 0xD800 && p[0] < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000;
}

// The byte a child reading the line in the code page sees for the character
// at p (units: 1, or 2 for a surrogate pair).
char byteSeen(UINT codePage, const wchar_t* p, int units)
{
    if (units == 1 && p[0] < 0x80)
        return static_cast<char>(p[0]);
    return bestFitByte(codePage, p, units);
}

int unitsAt(const wchar_t* p)
{
    return isSurrogatePair(p) ? 2 : 1;
}

// True when the backslash at p (seen so) is one of a run that a quote
// follows: then it changes how the quote is read.
bool backslashBeforeQuote(UINT codePage, const wchar_t* p)
{
    for (p += unitsAt(p); *p; p += unitsAt(p)) {
        char seen = byteSeen(codePage, p, unitsAt(p));
        if (seen != '\\')
            return seen == '"';
    }
    return false;
}

void findBestFit(const wchar_t* line, UINT codePage, LineCheck& check)
{
    // Most lines hold only characters the code page has: one call says so.
    BOOL defaulted = FALSE;
    if (WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, line, -1, nullptr, 0, nullptr, &defaulted) > 0 &&
        !defaulted)
        return;
    std::size_t position = 0;
    for (const wchar_t* p = line; *p; p += unitsAt(p)) {
        ++position;
        int units = unitsAt(p);
        if (units == 1 && p[0] < 0x80)
            continue;
        char seen = bestFitByte(codePage, p, units);
        if (seen == '"' || seen == ' ' || seen == '\t' || (seen == '\\' && backslashBeforeQuote(codePage, p))) {
            check.refusal = LineRefusal::BestFit;
            check.position = position;
            check.character = units == 2 ? 0x10000 + ((static_cast<std::uint32_t>(p[0]) - 0xD800) << 10) +
                                               (static_cast<std::uint32_t>(p[1]) - 0xDC00)
                                         : static_cast<std::uint32_t>(p[0]);
            return;
        }
    }
}

} // namespace
Status narrowCommandLine(const wchar_t* wide, unsigned codePage, OwnedString& line, SystemError& error)
{
    line.reset();
    // No look-alike may stand in for a missing character: a best-fitted
    // quote would change the split. UTF-8 takes no such flag and lacks nothing.
    DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    // A line that cannot be converted would reach the script without its
    // arguments: the launch stops with the system's reason instead.
    int size = WideCharToMultiByte(codePage, flags, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) {
        error = SystemError::system(static_cast<int>(GetLastError()));
        return Status::SystemError;
    }
    OwnedString narrow(static_cast<char*>(launcherAlloc(static_cast<std::size_t>(size))));
    if (!narrow)
        return Status::NoMemory;
    if (WideCharToMultiByte(codePage, flags, wide, -1, narrow.get(), size, nullptr, nullptr) != size) {
        error = SystemError::system(static_cast<int>(GetLastError()));
        return Status::SystemError;
    }
    line = std::move(narrow);
    return Status::Ok;
}

// GetCommandLineA holds at most 65,535 bytes: the wide line is whole.
Status platformRawCommandLine(const ProcessArguments&, OwnedString& line, SystemError& error)
{
    return narrowCommandLine(GetCommandLineW(), GetACP(), line, error);
}

Status platformOwnArguments(ArgumentStore& store, int& count, char**& values)
{
    SystemError error;
    Status status = platformRawCommandLine(ProcessArguments{count, values}, store.text, error);
    if (status != Status::Ok)
        return status;
    std::size_t length = std::strlen(store.text.get());
    OwnedString buffer(static_cast<char*>(launcherAlloc(windowsSplitBufferSize(length))));
    store.pointers.reset(static_cast<char**>(launcherAlloc(windowsSplitSlotCount(length) * sizeof(char*))));
    if (!buffer || !store.pointers)
        return Status::NoMemory;
    count = windowsSplitCommandLine(store.text.get(), buffer.get(), store.pointers.get());
    values = store.pointers.get();
    // The split's pointers lead into the buffer, which the store keeps.
    store.text = std::move(buffer);
    return Status::Ok;
}

Status platformCheckCommandLine(const char* commandLine, LineCheck& check)
{
    check = LineCheck();
    std::size_t length = 0;
    WideText wide = wideFromLocal(commandLine, &length);
    if (!wide)
        return Status::NoMemory;
    if (length > longestCommandLine) {
        check.refusal = LineRefusal::TooLong;
        check.length = length;
        check.limit = longestCommandLine;
        return Status::Ok;
    }
    UINT codePage = systemAnsiCodePage();
    if (codePage != 0 && codePage != CP_UTF8)
        findBestFit(wide.get(), codePage, check);
    return Status::Ok;
}

SpawnOutcome platformSpawnAndWait(const char* program, const char* commandLine)
{
    // CreateProcess would take a bare name from the current directory.
    if (!std::strpbrk(program, "\\/:"))
        return {SpawnEnd::NotCreated, 0, ERROR_FILE_NOT_FOUND};
    // The wide function takes the line whole, whatever its characters.
    WideText wideProgram = wideFromLocal(program, nullptr);
    WideText wideLine = wideFromLocal(commandLine, nullptr);
    if (!wideProgram || !wideLine)
        return {SpawnEnd::NoMemory, 0, ERROR_NOT_ENOUGH_MEMORY};
    STARTUPINFOW startup;
    ZeroMemory(&startup, sizeof startup);
    // The size of the structure on this architecture.
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    ZeroMemory(&process, sizeof process);

    // Declared in this order, the owners close the child's handles, then the
    // job (which ends whatever of the child is still in it), then give
    // Ctrl-C back, on every way out.
    InterruptGuard interrupts;
    // With a job the child starts suspended, so that it cannot start anything
    // before it is in the job; without one it starts as it always did.
    OwnedHandle job(createKillOnCloseJob());
    DWORD flags = NORMAL_PRIORITY_CLASS | (job ? CREATE_SUSPENDED : 0);
    if (!CreateProcessW(wideProgram.get(), wideLine.get(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                        &startup, &process))
        return {SpawnEnd::NotCreated, 0, static_cast<int>(GetLastError())};
    OwnedHandle child(process.hProcess);
    OwnedHandle thread(process.hThread);
    if (job) {
        // The launcher's own job may refuse a second one (before Windows 8
        // every job does): the child then runs outside any job of ours.
        if (!AssignProcessToJobObject(job.get(), child.get()))
            job.reset();
        // A child that cannot be resumed would never run: it is ended and
        // counts as not started.
        if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
            int error = static_cast<int>(GetLastError());
            TerminateProcess(child.get(), 1);
            return {SpawnEnd::NotCreated, 0, error};
        }
    }
    // A wait that fails says nothing of the child's end: its status is not
    // known (the job, when there is one, ends the child on the way out).
    if (WaitForSingleObject(child.get(), INFINITE) != WAIT_OBJECT_0)
        return {SpawnEnd::NoExitCode, 0, static_cast<int>(GetLastError())};
    DWORD code = 0;
    if (!GetExitCodeProcess(child.get(), &code))
        return {SpawnEnd::NoExitCode, 0, static_cast<int>(GetLastError())};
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
