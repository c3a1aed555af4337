// The command installer's own file operations, one POSIX and one Windows
// file (system_posix.cpp, system_win32.cpp) chosen by CMake. Everything the
// installer changes is named relative to a directory it opened once, so
// that no path is resolved again between two steps: a link planted or
// swapped in meanwhile redirects nothing. Paths and names are the
// program's text (UTF-8; on Windows WTF-8 for a lone surrogate): on Windows
// text that no wide string gives is refused with an error, never passed on
// as another name. What is not the installer's own (text output, the
// system's error text, the arguments, full paths, the standard
// descriptors) comes from the platform layer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A system error number (errno on POSIX, GetLastError on Windows); 0 is
// success.
struct FsError {
    int code = 0;
    explicit operator bool() const { return code != 0; }
};

// The system's reason for an error, in words (the platform's text).
std::string fsErrorText(FsError error);
// The error a missing file gives, to tell "not there" from other failures.
bool fsErrorIsMissing(FsError error);
// True for an error that another program holding the file can cause.
bool fsErrorMayBeInUse(FsError error);
// The error for a name longer than the file system takes.
FsError fsNameTooLong();

enum class EntryKind { Missing, Regular, SymbolicLink, Directory, Other };

struct Entry {
    std::string name;
    EntryKind kind; // as the entry itself is, links not followed
};

struct DirectoryState;
struct DirectoryClose {
    void operator()(DirectoryState* state) const;
};
// An open directory; it stays the same directory for as long as it is open,
// whatever happens to the path it was opened by.
using Directory = std::unique_ptr<DirectoryState, DirectoryClose>;

// Opens the directory a path names, following links (the user chose it).
FsError openDirectory(const std::string& path, Directory& directory);
// Opens the directory name inside parent. With followLink false a symbolic
// link (a reparse point on Windows) is refused.
FsError openSubdirectory(const Directory& parent, const std::string& name, bool followLink, Directory& directory);
// True when both are the same directory of the same file system.
bool sameDirectory(const Directory& a, const Directory& b);

// Every entry but "." and "..", in no particular order.
FsError listDirectory(const Directory& directory, std::vector<Entry>& entries);
// What name in directory is; followLink looks through a symbolic link.
EntryKind entryKind(const Directory& directory, const std::string& name, bool followLink);
// The text of a symbolic link (never on Windows).
FsError readLink(const Directory& directory, const std::string& name, std::string& text);

enum class ReadEnd { Read, NotRegular, TooLarge, Failed };
// Reads a whole regular file of at most limit bytes. A link is followed only
// when followLink says so; a FIFO or device is refused without waiting.
// mode receives the permission bits (POSIX).
ReadEnd readRegularFile(const Directory& directory, const std::string& name, bool followLink, std::uint64_t limit,
                        std::string& bytes, unsigned& mode, FsError& error);

// Writes bytes into a new file under a fresh, unpredictable scratch name
// (created exclusively, never through a link) with the given permission bits,
// and has them reach the disk before it returns.
FsError writeScratchFile(const Directory& directory, const std::string& bytes, unsigned mode, std::string& name);
// Makes a symbolic link holding text under a fresh scratch name.
FsError linkScratch(const Directory& directory, const std::string& text, std::string& name);
// Puts the scratch entry in name's place in one step, and has the directory
// reach the disk, so that after a power loss the name holds the old file or
// the new one, whole. On Windows a file in
// use is renamed aside first (setAside then names it) and removed as soon
// as the system allows.
FsError replaceEntry(const Directory& directory, const std::string& scratch, const std::string& name,
                     std::string& setAside);
// Removes name itself (a link, not what it leads to); on Windows a file in
// use is renamed aside and removed later.
FsError removeEntry(const Directory& directory, const std::string& name, std::string& setAside);
// True for the names writeScratchFile, linkScratch and the set-aside files
// use: a run that was cut off may have left them, and the next one removes
// them.
bool isScratchName(const std::string& name);
// True when the system reads file names as Windows does (streams, devices,
// trailing dots and blanks).
bool namesFollowWindowsRules();
// True when the full path of name in directory is longer than programs can
// use where long paths are not enabled (Windows: 259 characters).
bool needsLongPaths(const Directory& directory, const std::string& name);
// True when the file system takes name as one file name.
bool nameFits(const Directory& directory, const std::string& name);
// Why this process could not create files in directory, or success.
FsError probeWritable(const Directory& directory);

// Windows compares file names without regard to case, POSIX byte by byte:
// the key under which a name is compared.
std::string nameKey(const std::string& name);

struct LockState;
struct LockRelease {
    void operator()(LockState* state) const;
};
using DirectoryLock = std::unique_ptr<LockState, LockRelease>;
enum class LockEnd { Taken, TimedOut, Failed };
// Takes the installer's lock in directory: a file that only this user can
// open. While another run holds it, calls waiting once and tries again
// until waitSeconds have passed. The file is never removed: a run waiting on
// a removed file would take a lock that no later run sees.
LockEnd lockDirectory(const Directory& directory, const std::string& lockName, int waitSeconds,
                      const std::function<void()>& waiting, DirectoryLock& lock, FsError& error);

// When root works in a directory that another user owns or can write, the
// run either becomes that directory's owner (note then says so) or is
// refused (refusal says why). Elsewhere, and on Windows, nothing changes.
enum class Privilege { Unchanged, Dropped, Refused };
Privilege dropPrivilegeFor(const Directory& directory, const std::string& shownPath, std::string& note,
                           std::string& refusal);

// True where "/?" asks for help (Windows).
bool slashQuestionIsHelp();
// How commands are made: relative symbolic links to the launcher beside them
// (POSIX), or copies of it (Windows, where a program started through a link
// finds its directory in the link's target, and links need a privilege).
bool commandsAreLinks();
