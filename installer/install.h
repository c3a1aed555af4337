// The command installer: gives every script NAME.pl of a suite its command
// NAME in the target's cmd/ directory, refreshes commands that run an older
// launcher, and removes commands whose script has gone. It recognises a
// launcher of any version by the marker every launcher binary carries,
// never changes a file that is not a launcher, and removes only what its
// record in cmd/ says it made.
#pragma once

#include "base/layout.h"
#include "installer/system.h"

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

enum class CommandForm {
    SymbolicLink, // NAME -> launcher file name, relative, in the same cmd/
    Copy          // NAME + suffix: a copy of the launcher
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
    int lockWaitSeconds = 30;       // how long to wait for another run
};

struct InstallCounts {
    int created = 0;
    int adopted = 0; // commands made before the record, taken into it
    int refreshed = 0;
    int kept = 0;
    int leftAlone = 0;
    int removed = 0;
    int failed = 0;
};

// The launcher's file name in cmd/, without the executable suffix.
inline constexpr const char* launcherFileStem = layout::productName;

// The text every launcher binary carries before its version.
std::string launcherMarkerPrefix();

// True when the bytes are a program (ELF or PE) that carries the marker.
bool bytesCarryLauncherMarker(const std::string& bytes);

// The launcher version the marker in the bytes names, or the empty text.
std::string launcherVersionIn(const std::string& bytes);

// True when the file (followed through symbolic links) is a program that
// carries the marker.
bool carriesLauncherMarker(const std::filesystem::path& file);

// Does the work, one line per change or refusal on out (failures on err),
// then a summary line. Returns 0, or 1 when something failed.
int installCommands(const InstallRequest& request, std::ostream& out, std::ostream& err, InstallCounts& counts);

// How the listing reads a link's text: the system's readLink, or a test's
// stand-in that fails.
using LinkReader = FsError (*)(const Directory& directory, const std::string& name, std::string& text);

// Writes every launcher in the target's cmd/: its name, what it is (link,
// copy) and the launcher version it runs. Returns 0, or 1 on failure (a
// link whose text cannot be read is listed without it, and said on err).
int listCommands(const InstallRequest& request, std::ostream& out, std::ostream& err, LinkReader readLinkText = readLink);
