// The thin layer over the operating system. Only plain types cross this
// interface; platform_posix.cpp and platform_win32.cpp implement it and CMake
// picks one of them.
#pragma once

#include "base/alloc.h"
#include "base/path_rules.h"
#include "base/process_arguments.h"
#include "base/status.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Directory separator used wherever the launcher composes a path ("\" or "/").
char platformDirSeparator();

// Separator between the entries of PATH (";" or ":").
char platformPathListSeparator();

// Suffix of executable files (".exe" or the empty text).
const char* platformExecutableSuffix();

// True for a byte that separates directories: "\" and "/" on Windows, "/"
// alone on POSIX, where a backslash is an ordinary file-name byte.
bool platformIsDirSeparator(char c);

// Length of the root that starts path ("/", "C:\", "C:", "\\server\share\"),
// 0 for a relative path. Composing and cutting paths never goes below it.
std::size_t platformRootLength(const char* path);

// The separator, the separator test and the root length together, for the
// path composition of the base layer.
PathRules platformPathRules();

// The directory a PATH entry names, as the system's own search reads it. On
// POSIX, as the shell reads it: an empty entry is the current directory
// ("."), and a leading "~" (alone or before "/") is HOME. On Windows the
// entry as it stands (an empty one makes candidates start at the root of
// the current drive).
Status platformPathEntry(const char* entry, std::size_t length, OwnedString& directory);

// True when path names one place whatever the current directory and drive:
// "/..." on POSIX; "C:\..." or "\\server\share..." on Windows, not "\tools" or
// "C:tools". The searches the launcher makes on its own use only such PATH
// entries.
bool platformIsFullPath(const char* path);

// True when a PATH that ends in its list separator has an empty entry last
// (POSIX, where it names the current directory); Windows adds none.
bool platformTrailingListSeparatorAddsEntry();

// True when the system looks for a bare program name in the current directory
// before PATH: on Windows unless the system's opt-out says no
// (NeedCurrentDirectoryForExePathA, NoDefaultCurrentDirectoryInExePath); never
// on POSIX, where only a PATH entry ("." or empty) names the current directory.
// Self-location follows it, as the launcher's caller did; the launcher's own
// searches never look there.
bool platformSearchesCurrentDirectory(const char* name);

// True when the running image, not argument 0, gives the launcher's name and
// directory (Windows: the system has already found the file).
bool platformImageNamesLauncher();

// Full path of the running executable (GetModuleFileNameA; /proc/self/exe,
// every link resolved), or null when the system gives none.
Status platformLauncherImage(OwnedString& path);

// File tests on the path's own bytes, following links.
bool platformPathExists(const char* path);
bool platformIsDirectory(const char* path);
// A regular file this process may execute.
bool platformIsExecutableFile(const char* path);
// True when both paths exist and name the same file.
bool platformSameFile(const char* a, const char* b);

// Absolute path of the directory that holds path (relative paths are taken
// against the current directory), with "." components and repeated
// separators dropped; a path holding ".." is resolved by the file system, so
// that links before it count as the system counts them. Null when it cannot
// be made.
Status platformAbsoluteDirectory(const char* path, OwnedString& directory);

// Target of path when path is a symbolic link, as stored in the link; null
// otherwise (always on Windows).
Status platformReadLink(const char* path, OwnedString& target);

// Reads up to size bytes from the start of path when it is a regular file.
// Opening never blocks (a FIFO or a device is refused, not waited for).
// Returns the number of bytes read, or -1 when there is no regular file to
// read.
int platformReadFileStart(const char* path, char* buffer, int size);

// The raw command line of this process, as one 8-bit string in the local
// code page exactly as the process was started: on Windows the wide command
// line converted whole (a character the local code page lacks becomes "?",
// never a look-alike); on POSIX the Windows rendering of the original
// argument vector. Status::NoMemory when it could not be put together.
Status platformRawCommandLine(const ProcessArguments& arguments, OwnedString& line);

// Room for the arguments platformOwnArguments splits; empty where the
// entry's own vector serves.
struct ArgumentStore {
    OwnedString text;
    std::unique_ptr<char*, ModuleFree> pointers;
};

// The process's own arguments, as the launcher scans them for its options:
// on Windows split from the whole command line (platformRawCommandLine) by
// the runtime's rules, since the runtime's own vector comes from the 8-bit
// line, which holds at most 65,535 bytes; on POSIX the vector the entry was
// given, unchanged. On failure count and values stay as they were.
Status platformOwnArguments(ArgumentStore& store, int& count, char**& values);

// Short (8.3) form of an existing path written into buffer. Returns its
// length, or 0 when the platform gives none; a result of size or more means
// the buffer was too small.
std::uint32_t platformShortPath(const char* path, char* buffer, std::uint32_t size);

// True when the path names an existing regular file.
bool platformIsRegularFile(const char* path);

// True when the system refuses the path for its length (Windows without
// long-path support: MAX_PATH and more; POSIX: ENAMETOOLONG), so that a
// failed file test says nothing about whether the file is there.
bool platformPathTooLong(const char* path);

// Writes text in the local 8-bit encoding to stream (stdout or stderr): as
// Unicode when the stream is a Windows console, whose own code page need not
// be the local one; as the bytes themselves everywhere else.
void platformWriteText(std::FILE* stream, const char* text);

// Hands the entry "NAME=value" to the runtime's environment, which keeps it
// (or its own copy) for the rest of the run. Returns 0 on success.
int platformPutEnv(OwnedString entry);

// The system's text for a system error, in the user's language where the
// system has it, without a trailing line feed: the one way the launcher
// names a system error.
Status platformErrorText(SystemError error, OwnedString& text);

// Why a child's command line is not handed to the system.
enum class LineRefusal {
    None,
    TooLong, // longer than the system takes (Windows: CreateProcess's limit)
    BestFit, // a character the system's ANSI code page would turn into a
             // byte that changes how a child reading the line in that code
             // page splits it
};

struct LineCheck {
    LineRefusal refusal = LineRefusal::None;
    std::size_t length = 0;      // TooLong: the line's length in characters
    std::size_t limit = 0;       // TooLong: the longest line the system takes
    std::size_t position = 0;    // BestFit: the character's position, from 1
    std::uint32_t character = 0; // BestFit: its code point
};

// Checks a child's command line before the start. Windows: its length in
// UTF-16 characters against CreateProcess's limit; and, where the system's
// ANSI code page is not UTF-8, every character that the code page holds
// only by "best fit" and that would become a double quote, a blank or a
// tab, or a backslash before a quote. A character the code page holds
// itself passes. POSIX: nothing is refused. Status::NoMemory when the check
// could not be made.
Status platformCheckCommandLine(const char* commandLine, LineCheck& check);

// How a child run ended.
enum class SpawnEnd {
    Exited,     // code holds the child's exit status
    Signalled,  // code holds the signal that ended the child (POSIX only)
    NotCreated, // the child could not be created; systemError says why
    NoExitCode, // the child ran, but its status could not be read
    NoMemory,   // the child's arguments could not be prepared
};

struct SpawnOutcome {
    SpawnEnd end;
    std::int32_t code;
    int systemError; // the error number behind NotCreated and NoExitCode, or 0
};

// Starts program (not searched along PATH) with the given command line, the
// launcher's environment, handles and console, and waits without time limit.
// A program named without a directory is never started (it is not created):
// the system would take it from the current directory. While the child runs,
// Ctrl-C is the child's to handle, what other processes send the launcher is
// passed on to the child, the launcher stops and continues with it (POSIX),
// and the child ends when the launcher dies.
SpawnOutcome platformSpawnAndWait(const char* program, const char* commandLine);

// Makes the launcher's own writes to a closed pipe fail with EPIPE instead
// of ending it (POSIX: SIGPIPE), while the child still starts with the
// action the launcher was given. Nothing to do on Windows.
void platformReportBrokenPipes();

// True for the signals that end programs in the normal course (interrupt,
// quit, broken pipe, termination, hang-up): a child's death by one of them
// is passed on without a report.
bool platformIsQuietSignal(int signal);

// Ends the launcher by the signal that ended its child, so that its caller
// sees what a direct run would show: the default action restored, the signal
// unblocked, no core dump of the launcher's own. Returns only if the signal
// does not end the process.
void platformEndBySignal(int signal);

// Opens the null device, close-on-exec, on each of the standard descriptors
// 0, 1 and 2 that is closed, before anything (Qt) can take the number. The
// launcher's own reads and writes on it fail as on a closed descriptor, and
// the child still finds it closed.
void platformGuardStandardDescriptors();
