// The Windows side: the process's own command line, CreateProcessW, short
// (8.3) path names and the C runtime's environment.
#include "platform/platform.h"

#include "base/strings.h"
#include "platform/windows_args.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <memory>
#include <type_traits>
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

// The path as wide characters, absolute and with the long-path prefix, for
// the few reads that must work below a directory deeper than the 8-bit
// functions reach (the catalogs, which the launcher must find to say that a
// path is too long). Null when it cannot be made.
std::unique_ptr<wchar_t, ModuleFree> longWidePath(const char* path)
{
    int length = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (length <= 0)
        return nullptr;
    std::unique_ptr<wchar_t, ModuleFree> wide(
        static_cast<wchar_t*>(launcherAlloc(static_cast<std::size_t>(length) * sizeof(wchar_t))));
    if (!wide || MultiByteToWideChar(CP_ACP, 0, path, -1, wide.get(), length) != length)
        return nullptr;
    DWORD fullLength = GetFullPathNameW(wide.get(), 0, nullptr, nullptr);
    if (fullLength == 0)
        return nullptr;
    const wchar_t prefix[] = L"\\\\?\\";
    constexpr DWORD prefixLength = sizeof prefix / sizeof prefix[0] - 1;
    std::unique_ptr<wchar_t, ModuleFree> full(
        static_cast<wchar_t*>(launcherAlloc((fullLength + prefixLength) * sizeof(wchar_t))));
    if (!full)
        return nullptr;
    std::memcpy(full.get(), prefix, prefixLength * sizeof(wchar_t));
    DWORD written = GetFullPathNameW(wide.get(), fullLength, full.get() + prefixLength, nullptr);
    // A UNC path would need another prefix: such a path is left to the 8-bit functions.
    if (written == 0 || written >= fullLength || full.get()[prefixLength] == L'\\')
        return nullptr;
    return full;
}

bool tooLongForTheNarrowFunctions(const char* path)
{
    return std::strlen(path) >= MAX_PATH;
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

bool platformIsDirSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::size_t platformRootLength(const char* path)
{
    if (platformIsDirSeparator(path[0]) && platformIsDirSeparator(path[1])) {
        // \\server\share\ : the root ends after the share's separator.
        std::size_t i = 2;
        for (int parts = 0; parts < 2 && path[i]; ++parts) {
            while (path[i] && !platformIsDirSeparator(path[i]))
                ++i;
            if (path[i])
                ++i;
        }
        return i;
    }
    if (path[0] && path[1] == ':')
        return platformIsDirSeparator(path[2]) ? 3 : 2;
    return platformIsDirSeparator(path[0]) ? 1 : 0;
}

PathRules platformPathRules()
{
    return {platformDirSeparator(), platformIsDirSeparator, platformRootLength};
}

Status platformPathEntry(const char* entry, std::size_t length, OwnedString& directory)
{
    return stringCopy(directory, entry, length);
}

bool platformIsFullPath(const char* path)
{
    // A drive with its root, or a UNC path; "\tools" lies on the current
    // drive and "C:tools" below that drive's current directory.
    if (path[0] && path[1] == ':')
        return platformIsDirSeparator(path[2]);
    return platformIsDirSeparator(path[0]) && platformIsDirSeparator(path[1]);
}

bool platformTrailingListSeparatorAddsEntry()
{
    return false;
}

bool platformSearchesCurrentDirectory(const char* name)
{
    return NeedCurrentDirectoryForExePathA(name) != FALSE;
}

bool platformImageNamesLauncher()
{
    return true;
}

Status platformLauncherImage(OwnedString& path)
{
    path.reset();
    for (DWORD size = MAX_PATH;; size *= 2) {
        OwnedString buffer(static_cast<char*>(launcherAlloc(size)));
        if (!buffer)
            return Status::NoMemory;
        DWORD length = GetModuleFileNameA(nullptr, buffer.get(), size);
        if (length == 0)
            return Status::Ok;
        // A name that fills the buffer may have been cut.
        if (length < size) {
            path = std::move(buffer);
            return Status::Ok;
        }
    }
}

bool platformPathExists(const char* path)
{
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool platformIsDirectory(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES && tooLongForTheNarrowFunctions(path))
        if (std::unique_ptr<wchar_t, ModuleFree> wide = longWidePath(path))
            attributes = GetFileAttributesW(wide.get());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool platformIsExecutableFile(const char* path)
{
    // The executable suffix, which every candidate carries, makes a file executable.
    return platformIsRegularFile(path);
}

namespace {

bool fileIdentity(const char* path, BY_HANDLE_FILE_INFORMATION* information)
{
    HANDLE file = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BOOL known = GetFileInformationByHandle(file, information);
    CloseHandle(file);
    return known != FALSE;
}

} // namespace

bool platformSameFile(const char* a, const char* b)
{
    BY_HANDLE_FILE_INFORMATION first, second;
    return fileIdentity(a, &first) && fileIdentity(b, &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

Status platformAbsoluteDirectory(const char* path, OwnedString& directory)
{
    directory.reset();
    DWORD size = GetFullPathNameA(path, 0, nullptr, nullptr);
    if (size == 0)
        return Status::Ok;
    OwnedString full(static_cast<char*>(launcherAlloc(size)));
    if (!full)
        return Status::NoMemory;
    DWORD length = GetFullPathNameA(path, size, full.get(), nullptr);
    if (length == 0 || length >= size)
        return Status::Ok;
    // The file name goes; the root stays whole ("C:\").
    std::size_t root = platformRootLength(full.get()), cut = length;
    while (cut > root && !platformIsDirSeparator(full.get()[cut - 1]))
        --cut;
    if (cut > root)
        --cut;
    full.get()[cut] = '\0';
    directory = std::move(full);
    return Status::Ok;
}

Status platformReadLink(const char*, OwnedString& target)
{
    // The running image names the launcher on Windows; no link is followed.
    target.reset();
    return Status::Ok;
}

int platformReadFileStart(const char* path, char* buffer, int size)
{
    int fd = _open(path, _O_RDONLY | _O_BINARY);
    if (fd < 0 && tooLongForTheNarrowFunctions(path))
        if (std::unique_ptr<wchar_t, ModuleFree> wide = longWidePath(path))
            fd = _wopen(wide.get(), _O_RDONLY | _O_BINARY);
    if (fd < 0)
        return -1;
    struct _stat64i32 status;
    int count = -1;
    if (_fstat64i32(fd, &status) == 0 && (status.st_mode & 0xF000) == 0x8000) {
        count = 0;
        while (count < size) {
            int n = _read(fd, buffer + count, static_cast<unsigned>(size - count));
            if (n <= 0)
                break;
            count += n;
        }
    }
    _close(fd);
    return count;
}

// GetCommandLineA holds at most 65,535 bytes: the wide line is whole.
Status platformRawCommandLine(const ProcessArguments&, OwnedString& line)
{
    line.reset();
    const wchar_t* wide = GetCommandLineW();
    // No look-alike may stand in for a missing character: a best-fitted
    // quote would change the split. UTF-8 takes no such flag and lacks nothing.
    DWORD flags = GetACP() == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    int size = WideCharToMultiByte(CP_ACP, flags, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return stringDuplicate(line, "");
    OwnedString narrow(static_cast<char*>(launcherAlloc(static_cast<std::size_t>(size))));
    if (!narrow)
        return Status::NoMemory;
    if (WideCharToMultiByte(CP_ACP, flags, wide, -1, narrow.get(), size, nullptr, nullptr) != size)
        return stringDuplicate(line, "");
    line = std::move(narrow);
    return Status::Ok;
}

Status platformOwnArguments(ArgumentStore& store, int& count, char**& values)
{
    Status status = platformRawCommandLine(ProcessArguments{count, values}, store.text);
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

std::uint32_t platformShortPath(const char* path, char* buffer, std::uint32_t size)
{
    return GetShortPathNameA(path, buffer, size);
}

bool platformIsRegularFile(const char* path)
{
    struct _stat64i32 status;
    return _stat64i32(path, &status) == 0 && (status.st_mode & 0xF000) == 0x8000;
}

bool platformPathTooLong(const char* path)
{
    // The 8-bit file functions convert the name into a buffer of MAX_PATH
    // characters unless long paths are enabled; a longer name fails with this
    // error whether or not the file exists.
    return GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILENAME_EXCED_RANGE;
}

void platformWriteText(std::FILE* stream, const char* text)
{
    // A message may report the error of the call before it: it stays.
    DWORD lastError = GetLastError();
    int descriptor = _fileno(stream);
    HANDLE handle = descriptor >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)) : INVALID_HANDLE_VALUE;
    DWORD mode = 0;
    int length = 0;
    std::unique_ptr<wchar_t, ModuleFree> wide;
    // A console shows bytes in its own (OEM) code page, not in the ANSI one
    // the text is in: it gets the characters instead. Without memory for
    // them the bytes are still better than nothing.
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
        if (length > 0)
            wide.reset(static_cast<wchar_t*>(launcherAlloc(static_cast<std::size_t>(length) * sizeof(wchar_t))));
    }
    if (!wide || MultiByteToWideChar(CP_ACP, 0, text, -1, wide.get(), length) != length) {
        std::fputs(text, stream);
        SetLastError(lastError);
        return;
    }
    // What the runtime still buffers was written before this text.
    std::fflush(stream);
    const wchar_t* next = wide.get();
    DWORD left = static_cast<DWORD>(length - 1);
    DWORD written = 0;
    while (left > 0 && WriteConsoleW(handle, next, left, &written, nullptr) && written > 0) {
        next += written;
        left -= written;
    }
    SetLastError(lastError);
}

int platformPutEnv(OwnedString entry)
{
    // The runtime may keep the entry itself in its environment, so it is
    // never released.
    return _putenv(entry.release());
}

Status platformErrorText(SystemError error, OwnedString& text)
{
    if (error.source == SystemError::Source::Runtime)
        return stringDuplicate(text, std::strerror(error.number));
    char message[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(error.number), 0, message, sizeof message, nullptr);
    if (length == 0)
        length = static_cast<DWORD>(std::snprintf(message, sizeof message, "system error %d", error.number));
    // The system's texts end in a line break.
    while (length > 0 && (message[length - 1] == '\n' || message[length - 1] == '\r' || message[length - 1] == ' '))
        --length;
    return stringCopy(text, message, length);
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

// The C runtime keeps descriptors 0, 1 and 2 for the standard handles
// whether or not they exist, so no file the launcher opens can take them.
void platformGuardStandardDescriptors()
{
}

void platformReportBrokenPipes()
{
}
