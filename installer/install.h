// The command installer: gives every script NAME.pl of a suite its command
// NAME in the target's cmd/ directory, refreshes commands that run an older
// launcher, and removes commands whose script has gone. It recognises a
// launcher of any version by the marker every launcher binary carries, and
// never changes a file that is not a launcher.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

enum class CommandForm {
    SymbolicLink, // NAME -> launcher file name, relative, in the same cmd/
    Copy          // NAME + suffix: a hard link to the launcher where allowed, else a copy
};

struct InstallRequest {
    std::filesystem::path root;     // the installation root: scripts in lib/scripts
    std::filesystem::path target;   // the target directory: commands and scripts in cmd/
    std::filesystem::path launcher; // the launcher the commands run
    CommandForm form = CommandForm::SymbolicLink;
    std::string suffix;             // executable suffix of command names
    bool prune = false;             // also remove commands whose script has gone
    bool removeAll = false;         // remove every command (the package's removal)
    bool dryRun = false;            // say what would be done, change nothing
};

struct InstallCounts {
    int created = 0;
    int refreshed = 0;
    int kept = 0;
    int leftAlone = 0;
    int removed = 0;
    int failed = 0;
};

// The launcher's file name in cmd/, without the executable suffix.
inline constexpr char launcherFileStem[] = "perllauncher";

// The text every launcher binary carries before its version.
std::string launcherMarkerPrefix();

// True when the file (followed through symbolic links) is a program (ELF or
// PE) that carries the marker.
bool carriesLauncherMarker(const std::filesystem::path& file);

// Copies the bytes of source into destination (created or truncated); on
// failure error holds the system's reason (a full disk is ENOSPC).
void copyFileBytes(const std::filesystem::path& source, const std::filesystem::path& destination,
                   std::error_code& error);

// Does the work, one line per change or refusal on out (failures on err),
// then a summary line. Returns 0, or 1 when something failed.
int installCommands(const InstallRequest& request, std::ostream& out, std::ostream& err,
                    InstallCounts& counts);
