// The thin layer over the operating system. Only plain types cross this
// interface; platform_posix.cpp and platform_win32.cpp implement it and CMake
// picks one of them.
#pragma once

#include <cstddef>
#include <cstdint>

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

// What an empty PATH entry stands for: the current directory (".") on POSIX,
// as execvp reads it; the empty text on Windows, where the candidate then
// starts at the root of the current drive.
const char* platformEmptyPathEntry();

// True when a bare program name is looked for in the current directory before
// PATH: on Windows unless the system's opt-out says no
// (NeedCurrentDirectoryForExePathA, NoDefaultCurrentDirectoryInExePath); never
// on POSIX, where only a PATH entry ("." or empty) names the current directory.
bool platformSearchesCurrentDirectory(const char* name);

// True when the running image, not argument 0, gives the launcher's name and
// directory (Windows: the system has already found the file).
bool platformImageNamesLauncher();

// Full path of the running executable (GetModuleFileNameA; /proc/self/exe,
// every link resolved) as a heap string, or null when the system gives none.
// Returns 0, or 1 when memory ran out.
int platformLauncherImage(char** path);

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
// that links before it count as the system counts them. Delivers a heap
// string, or null when it cannot be made. Returns 0, or 1 when memory ran out.
int platformAbsoluteDirectory(const char* path, char** directory);

// Target of path when path is a symbolic link, as stored in the link, as a
// heap string; null otherwise (always on Windows). Returns 0, or 1 when
// memory ran out.
int platformReadLink(const char* path, char** target);

// Reads up to size bytes from the start of path when it is a regular file.
// Opening never blocks (a FIFO or a device is refused, not waited for).
// Returns the number of bytes read, or -1 when there is no regular file to
// read.
int platformReadFileStart(const char* path, char* buffer, int size);

// Keeps the process's original argument vector before anything else (Qt)
// sees it; the POSIX raw command line is rendered from it.
void platformSaveArguments(int argc, char** argv);

// The raw command line of this process, as one 8-bit string in the local
// code page exactly as the process was started; null only when memory ran
// out while it was put together.
const char* platformRawCommandLine();

// Short (8.3) form of an existing path written into buffer. Returns its
// length, or 0 when the platform gives none; a result of size or more means
// the buffer was too small.
std::uint32_t platformShortPath(const char* path, char* buffer, std::uint32_t size);

// True when the path names an existing regular file.
bool platformIsRegularFile(const char* path);

// Hands "NAME=value" to the runtime's environment. The entry becomes part of
// the environment and must never be freed. Returns 0 on success.
int platformPutEnv(char* entry);

// Outcome of starting a child and waiting for it.
enum PlatformSpawnResult {
    PLATFORM_SPAWN_OK = 0,          // exitCode holds the child's status
    PLATFORM_SPAWN_NOT_CREATED = 1, // the child process could not be created
    PLATFORM_SPAWN_NO_EXIT_CODE = 2 // the child ran but its status is unknown
};

// Starts program (not searched along PATH) with the given command line, the
// launcher's environment, handles and console, and waits without time limit.
// A program named without a directory is started from the current directory
// only where platformSearchesCurrentDirectory allows it; otherwise it is not
// created.
// While the child runs the launcher ignores Ctrl-C. On POSIX a death by
// signal N gives the status 128 + N.
PlatformSpawnResult platformSpawnAndWait(const char* program, const char* commandLine,
                                         std::int32_t* exitCode);
