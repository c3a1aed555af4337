// Starts a Windows program with an exact command line and collects its exit
// code and both output streams.
#pragma once

#include <cstdint>
#include <string>

struct WinRun {
    std::int32_t status = -1;
    std::string out;
    std::string err;
};

// application: the file to run; commandLine: passed unchanged (UTF-8, WTF-8
// for a lone surrogate, of any length the system takes); cwd: empty for the
// current directory. The environment is this process's.
WinRun runWindows(const std::string& application, const std::string& commandLine, const std::string& cwd = "");

// Runs a POSIX shell command line from inside Wine (which starts POSIX
// programs itself) with the extra arguments as $1, $2, ...; returns its exit
// status, or -1 when it could not be started.
int runPosixShell(const std::string& script, const std::string& arg1 = "", const std::string& arg2 = "");

// The POSIX path of a Windows path "X:\rest", through the prefix's drive
// links: "$WINEPREFIX/dosdevices/x:/rest".
std::string posixPathOf(const std::string& windowsPath);

// A drive letter mapped to a directory for the lifetime of the object, by a
// link in the Wine prefix's dosdevices; the first free letter from Y: down is
// taken. Tests that map drives take turns (a lock on a file of the prefix):
// Wine rereads its drive links when one goes away, and a test running beside
// another then lost its own drive. letter() is 0 when none could be mapped.
class MappedDrive {
public:
    explicit MappedDrive(const std::string& directory);
    ~MappedDrive();
    MappedDrive(const MappedDrive&) = delete;
    MappedDrive& operator=(const MappedDrive&) = delete;
    char letter() const { return letter_; }

private:
    char letter_ = 0;
    void* turn_ = nullptr; // the lock's handle
};
