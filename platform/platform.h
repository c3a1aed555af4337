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

// Outcome of starting a child and waiting for it; what the code holds.
enum PlatformSpawnResult {
    PLATFORM_SPAWN_OK = 0,           // the child exited: its status
    PLATFORM_SPAWN_NOT_CREATED = 1,  // no child: the system's error code (errno, GetLastError)
    PLATFORM_SPAWN_NO_EXIT_CODE = 2, // the child ran but its status is unknown (errno says why)
    PLATFORM_SPAWN_SIGNALLED = 3     // the child died by a signal (POSIX only): its number
};

// Starts program (not searched along PATH) with the given command line, the
// launcher's environment, handles and console, and waits without time limit.
// While the child runs the launcher ignores Ctrl-C.
PlatformSpawnResult platformSpawnAndWait(const char* program, const char* commandLine, std::int32_t* code);

// The system's text for an error code of platformSpawnAndWait, as one line
// without line feed, written into buffer (always terminated).
void platformSystemErrorText(std::int32_t error, char* buffer, std::size_t size);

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
