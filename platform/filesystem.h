// File tests, self-location, links, reading a file's start, short paths.
#pragma once

#include "base/alloc.h"
#include "base/status.h"

#include <cstdint>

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

// The absolute form of path as the user gave it, for showing and opening:
// a relative path is taken against the current directory (POSIX: joined to
// it, nothing else changed; Windows: the system's full path name, the
// current drive's directory included). Null when it cannot be made (no
// current directory; on Windows text that is not well-formed WTF-8).
Status platformFullPath(const char* path, OwnedString& full);

// Target of path when path is a symbolic link, as stored in the link; null
// otherwise (always on Windows).
Status platformReadLink(const char* path, OwnedString& target);

// Reads up to size bytes from the start of path when it is a regular file.
// Opening never blocks (a FIFO or a device is refused, not waited for).
// Returns the number of bytes read, or -1 when there is no regular file to
// read or reading it fails.
int platformReadFileStart(const char* path, char* buffer, int size);

// Short (8.3) form of an existing path written into buffer. Returns its
// length, or 0 when the platform gives none; a result of size or more means
// the buffer was too small.
std::uint32_t platformShortPath(const char* path, char* buffer, std::uint32_t size);

// True when the path names an existing regular file.
bool platformIsRegularFile(const char* path);

// True when the file test of the path fails for its length alone (Windows:
// even in the prefixed form; POSIX: ENAMETOOLONG), so that the failed test
// says nothing about whether the file is there.
bool platformPathTooLong(const char* path);
