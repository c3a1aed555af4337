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

// Outcome of starting a child and waiting for it.
enum PlatformSpawnResult {
    PLATFORM_SPAWN_OK = 0,          // exitCode holds the child's status
    PLATFORM_SPAWN_NOT_CREATED = 1, // the child process could not be created
    PLATFORM_SPAWN_NO_EXIT_CODE = 2 // the child ran but its status is unknown
};

// Starts program (not searched along PATH) with the given command line, the
// launcher's environment, handles and console, and waits without time limit.
// While the child runs the launcher ignores Ctrl-C. On POSIX a death by
// signal N gives the status 128 + N.
PlatformSpawnResult platformSpawnAndWait(const char* program, const char* commandLine,
                                         std::int32_t* exitCode);

// How the command installer gives a script its command.
enum PlatformCommandForm {
    PLATFORM_COMMAND_SYMLINK = 0, // a relative symbolic link to the launcher in the same directory
    PLATFORM_COMMAND_COPY = 1     // NAME + executable suffix: a hard link where allowed, else a copy
};
PlatformCommandForm platformCommandForm();
