// Path rules of the system: separators, roots, PATH entries, full paths.
#pragma once

#include "base/alloc.h"
#include "base/path_rules.h"
#include "base/status.h"

#include <cstddef>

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
