// The Windows side of the process: its own command line, the child's
// command-line check, and the script's start and wait. The line is the
// program's text (UTF-8, WTF-8 for a lone surrogate) from GetCommandLineW to
// CreateProcessW, whatever the process's code page: no byte of a double-byte
// character is ever read as a backslash or a quote.
#include "platform/process.h"

#include "platform/child_start_win32.h"
#include "platform/wide_text.h"
#include "platform/windows_args.h"

#include <windows.h>

#include <cstring>
#include <memory>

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

int unitsAt(const wchar_t* p)
{
    return isSurrogatePair(p) ? 2 : 1;
}

// The byte a child reading the line in the code page sees for the character
// at p that matters to its split: the ASCII character itself, the byte a
// best fit makes of another, or 0.
char byteSeen(UINT codePage, const wchar_t* p)
{
    if (p[0] < 0x80)
        return static_cast<char>(p[0]);
    return bestFitByte(codePage, p, unitsAt(p));
}

bool isBlankByte(char c)
{
    return c == ' ' || c == '\t';
}

// True when the backslash at p (seen so) is one of a run that a quote
// follows: then it changes how the quote is read.
bool backslashBeforeQuote(UINT codePage, const wchar_t* p)
{
    for (p += unitsAt(p); *p; p += unitsAt(p)) {
        char seen = byteSeen(codePage, p);
        if (seen != '\\')
            return seen == '"';
    }
    return false;
}

// How a child that reads the line in the code page stands at each
// character: inside the runtime's quotes or not (the runtime's own rules,
// argument 0 included, as windowsSplitCommandLine reads them), and inside
// the quotes of a command interpreter, which counts every quote.
class ChildView {
public:
    // Takes the character that the child sees as seen (0: none that matters).
    void advance(char seen, const wchar_t* next, UINT codePage)
    {
        if (seen == '"') {
            shellInside_ = !shellInside_;
            if (programName_) {
                inside_ = !inside_;
            } else if (backslashes_ % 2 == 0) {
                // "" inside quotes is one literal quote that stays inside.
                if (literalQuoteNext_)
                    literalQuoteNext_ = false;
                else if (inside_ && byteSeen(codePage, next) == '"')
                    literalQuoteNext_ = true;
                else
                    inside_ = !inside_;
            }
        } else if (isBlankByte(seen) && !inside_) {
            programName_ = false;
        }
        backslashes_ = seen == '\\' ? backslashes_ + 1 : 0;
    }
    bool inside() const { return inside_; }
    bool shellInside() const { return shellInside_; }

private:
    bool programName_ = true;
    bool inside_ = false;
    bool shellInside_ = false;
    bool literalQuoteNext_ = false;
    std::size_t backslashes_ = 0;
};

// True when the character, which the code page turns into seen by best fit,
// changes what a child reading the line in that code page makes of it: a
// quote always; a blank or tab outside the runtime's quotes, where it splits;
// a backslash directly before a quote; a '>' outside a command
// interpreter's quotes, where it redirects (the command-line builder guards
// every real '>' within a quoted token so that it is never there).
bool changesTheSplit(char seen, const ChildView& view, UINT codePage, const wchar_t* p)
{
    switch (seen) {
    case '"':
        return true;
    case ' ':
    case '\t':
        return !view.inside();
    case '\\':
        return backslashBeforeQuote(codePage, p);
    case '>':
        return !view.shellInside();
    default:
        return false;
    }
}

void findBestFit(const wchar_t* line, UINT codePage, LineCheck& check)
{
    // Most lines hold only characters the code page has: one call says so.
    BOOL defaulted = FALSE;
    if (WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, line, -1, nullptr, 0, nullptr, &defaulted) > 0 &&
        !defaulted)
        return;
    ChildView view;
    for (const wchar_t* p = line; *p; p += unitsAt(p)) {
        const int units = unitsAt(p);
        const char seen = byteSeen(codePage, p);
        if (p[0] >= 0x80 && changesTheSplit(seen, view, codePage, p)) {
            check.refusal = LineRefusal::BestFit;
            // Counted in UTF-16 units, as the line's length is.
            check.position = static_cast<std::size_t>(p - line) + 1;
            check.character = units == 2 ? 0x10000 + ((static_cast<std::uint32_t>(p[0]) - 0xD800) << 10) +
                                               (static_cast<std::uint32_t>(p[1]) - 0xDC00)
                                         : static_cast<std::uint32_t>(p[0]);
            return;
        }
        view.advance(seen, p + units, codePage);
    }
}

} // namespace

// GetCommandLineA holds at most 65,535 bytes and only what the code page
// has: the wide line is taken whole.
Status platformRawCommandLine(const ProcessArguments&, OwnedString& line)
{
    line.reset();
    return textFromWide(GetCommandLineW(), line);
}

Status platformOwnArguments(SplitArgumentStorage& store, int& count, char**& values, ArgumentRules rules)
{
    Status status = platformRawCommandLine(ProcessArguments{count, values}, store.text);
    if (status != Status::Ok)
        return status;
    std::size_t length = std::strlen(store.text.get());
    OwnedString buffer(static_cast<char*>(launcherAlloc(windowsSplitBufferSize(length))));
    store.pointers.reset(static_cast<char**>(launcherAlloc(windowsSplitSlotCount(length) * sizeof(char*))));
    if (!buffer || !store.pointers)
        return Status::NoMemory;
    count = rules == ArgumentRules::Runtime
        ? windowsSplitCommandLine(store.text.get(), buffer.get(), store.pointers.get())
        : windowsSplitQuotesOnlyGroup(store.text.get(), buffer.get(), store.pointers.get());
    values = store.pointers.get();
    // The split's pointers lead into the buffer, which the store keeps.
    store.text = std::move(buffer);
    return Status::Ok;
}

Status platformCheckCommandLine(const char* commandLine, LineCheck& check)
{
    check = LineCheck();
    std::size_t length = 0;
    WideString wide = wideFromText(commandLine, &length);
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
    WideString wideProgram = startablePath(program);
    WideString wideLine = wideFromText(commandLine);
    if (!wideProgram || !wideLine)
        return {SpawnEnd::NoMemory, 0, ERROR_NOT_ENOUGH_MEMORY};

    // Declared in this order, the child and its job go before Ctrl-C is
    // given back, on every way out.
    InterruptGuard interrupts;
    StartedChild child;
    const ChildStart start = {wideProgram.get(), wideLine.get(), JobReach::ChildOnly, nullptr, 0};
    if (DWORD error = startChild(start, child)) {
        // A program that is there, with a long form of MAX_PATH or more,
        // which the system did not find even by its short form: refused for
        // its length.
        WidePath existing(program);
        if ((error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) && existing &&
            GetFileAttributesW(existing.get()) != INVALID_FILE_ATTRIBUTES &&
            GetLongPathNameW(existing.get(), nullptr, 0) > MAX_PATH)
            error = ERROR_FILENAME_EXCED_RANGE;
        return {SpawnEnd::NotCreated, 0, static_cast<int>(error)};
    }
    // A wait that fails says nothing of the child's end: its status is not
    // known (the job, when there is one, ends the child on the way out).
    if (WaitForSingleObject(child.process.get(), INFINITE) != WAIT_OBJECT_0)
        return {SpawnEnd::NoExitCode, 0, static_cast<int>(GetLastError())};
    DWORD code = 0;
    if (!GetExitCodeProcess(child.process.get(), &code))
        return {SpawnEnd::NoExitCode, 0, static_cast<int>(GetLastError())};
    return {SpawnEnd::Exited, static_cast<std::int32_t>(code), 0};
}

bool platformIsLengthError(int systemError)
{
    return systemError == ERROR_FILENAME_EXCED_RANGE;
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
