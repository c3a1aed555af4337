#include "installer/install.h"

#include "base/naming.h"
#include "installer/command_name.h"
#include "installer/record.h"
#include "installer/sha256.h"
#include "installer/system.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace {

// No launcher is this large: a bigger file at a command's name is not read
// through in search of the marker.
constexpr std::uint64_t largestLauncher = std::uint64_t{64} << 20;

// A record larger than this is not one the installer wrote.
constexpr std::uint64_t largestRecord = std::uint64_t{16} << 20;

// What a name in cmd/ holds, as far as the installer is concerned.
enum class Found {
    Missing,
    CurrentLink,    // a symbolic link to the launcher beside it
    CurrentCopy,    // a file with the launcher's bytes
    OtherLauncher,  // a file with another launcher version
    ForeignLink,    // a symbolic link the installer does not make
    NotLauncher,    // anything else
    Unreadable,     // a file or link that could not be read
};

// What examine found, with what it read to find it.
struct Examined {
    Found found = Found::Missing;
    bool isLink = false;  // a symbolic link, whatever it leads to
    std::string linkText; // a symbolic link's text
    std::string bytes;    // a regular file's content
    FsError error;        // why it was Unreadable
};

struct Script {
    std::string command; // the command's file name
};

// The state of one run, handed from step to step.
struct Run {
    Run(const InstallRequest& request, std::ostream& out, std::ostream& err, InstallCounts& counts)
        : request(request), out(out), err(err), counts(counts), cmdPath(request.target / layout::cmdDirectory)
    {
    }

    const InstallRequest& request;
    std::ostream& out;
    std::ostream& err;
    InstallCounts& counts;
    fs::path cmdPath;           // the target's cmd/ directory, for showing
    Directory cmd;
    std::string launcherBytes;  // the launcher the commands run
    unsigned launcherMode = 0755;
    std::string localName;      // the launcher's file name in cmd/
    std::vector<Entry> entries; // what cmd/ held when the run began
    std::map<std::string, Script> scripts; // by the command's name key
    bool scriptsComplete = true;           // every script directory was read
    std::map<std::string, RecordedCommand> record; // by the command's name key
    bool recordChanged = false;
};

std::string shown(const fs::path& path)
{
    return path.u8string();
}

std::string shownIn(const Run& run, const std::string& name)
{
    return shown(run.cmdPath / fs::u8path(name));
}

void fail(Run& run, const char* what, const std::string& shownPath, FsError error)
{
    run.err << "install-commands: cannot " << what << ' ' << shownPath << ": " << fsErrorText(error)
            << (fsErrorMayBeInUse(error) ? " (it may be in use: close what holds it and run again)\n" : "\n");
    ++run.counts.failed;
}

bool endsWith(const std::string& name, const std::string& ending)
{
    const std::string nameKeyText = nameKey(name);
    const std::string endingKey = nameKey(ending);
    return nameKeyText.size() >= endingKey.size()
        && nameKeyText.compare(nameKeyText.size() - endingKey.size(), endingKey.size(), endingKey) == 0;
}

bool sameName(const std::string& a, const std::string& b)
{
    return nameKey(a) == nameKey(b);
}

// The launcher's own names: the one the commands run and the usual one.
bool isLauncherName(const Run& run, const std::string& name)
{
    return sameName(name, run.localName) || sameName(name, launcherFileStem + run.request.suffix);
}

// The script that a command runs, by the launcher's own rule.
std::string scriptOfCommand(const std::string& command)
{
    const std::size_t program = programNameLength(command.c_str(), command.size());
    return command.substr(0, scriptStemLength(command.c_str(), program)) + layout::scriptExtension;
}

// Why name cannot be a command this installer made, or the empty text: it
// must be a plain name that some script NAME.pl gives (NAME and the suffix,
// no dot in NAME), and not the launcher's own.
std::string madeNameProblem(const Run& run, const std::string& name)
{
    std::string problem = commandNameProblem(name, namesFollowWindowsRules());
    if (!problem.empty())
        return problem;
    if (isLauncherName(run, name))
        return "is the launcher's own file";
    const std::string& suffix = run.request.suffix;
    if (name.size() <= suffix.size() || !endsWith(name, suffix)
        || !sameName(scriptOfCommand(name), name.substr(0, name.size() - suffix.size()) + layout::scriptExtension))
        return "is no command that a script gives";
    return {};
}

// True for a launcher file that lies in cmd/ under name (a link's text).
bool isLocalLauncher(Run& run, const std::string& name)
{
    if (name.find('/') != std::string::npos || entryKind(run.cmd, name, false) != EntryKind::Regular)
        return false;
    std::string bytes;
    unsigned mode = 0;
    FsError error;
    return readRegularFile(run.cmd, name, false, largestLauncher, bytes, mode, error) == ReadEnd::Read
        && bytesCarryLauncherMarker(bytes);
}

const RecordedCommand* recordedAs(const Run& run, const std::string& name, CommandKind kind)
{
    const auto recorded = run.record.find(nameKey(name));
    return recorded != run.record.end() && recorded->second.kind == kind ? &recorded->second : nullptr;
}

// True for a link that is still what the installer made: it leads to the
// launcher file it was made for. Of an entry from an older record, which did
// not keep that file, any launcher beside it is taken.
bool isLinkAsMade(Run& run, const RecordedCommand& command, const std::string& text)
{
    if (command.madeAsKnown())
        return text == command.target;
    return text == run.localName || isLocalLauncher(run, text);
}

// True for a copy that is still what the installer made: its size and
// digest are the recorded ones. Of an entry from an older record any
// launcher is taken, as the installer that wrote it did.
bool isCopyAsMade(const RecordedCommand& command, const std::string& bytes)
{
    if (command.madeAsKnown())
        return bytes.size() == command.size && sha256Hex(bytes) == command.digest;
    return bytesCarryLauncherMarker(bytes);
}

Examined examine(Run& run, const std::string& name)
{
    Examined examined;
    switch (entryKind(run.cmd, name, false)) {
    case EntryKind::Missing:
        examined.found = Found::Missing;
        return examined;
    case EntryKind::SymbolicLink: {
        examined.isLink = true;
        examined.error = readLink(run.cmd, name, examined.linkText);
        if (examined.error) {
            examined.found = Found::Unreadable;
            return examined;
        }
        // A link the installer recorded, to another launcher beside it (as
        // a run with --launcher makes them), is still the installer's own.
        const RecordedCommand* recorded = recordedAs(run, name, CommandKind::Link);
        if (examined.linkText == run.localName)
            examined.found = Found::CurrentLink;
        else if (recorded && isLinkAsMade(run, *recorded, examined.linkText))
            examined.found = Found::OtherLauncher;
        else
            examined.found = Found::ForeignLink;
        return examined;
    }
    case EntryKind::Regular: {
        unsigned mode = 0;
        switch (readRegularFile(run.cmd, name, false, largestLauncher, examined.bytes, mode, examined.error)) {
        case ReadEnd::Read:
            break;
        case ReadEnd::Failed:
            // Whatever kept the file from being read says nothing of what
            // it holds.
            examined.found = fsErrorIsMissing(examined.error) ? Found::Missing : Found::Unreadable;
            return examined;
        case ReadEnd::NotRegular:
        case ReadEnd::TooLarge:
            examined.found = Found::NotLauncher;
            return examined;
        }
        if (examined.bytes == run.launcherBytes)
            examined.found = Found::CurrentCopy;
        else
            examined.found = bytesCarryLauncherMarker(examined.bytes) ? Found::OtherLauncher : Found::NotLauncher;
        return examined;
    }
    case EntryKind::Directory:
    case EntryKind::Other:
        break;
    }
    examined.found = Found::NotLauncher;
    return examined;
}

// Records name as made now: a link to the launcher beside it, or a copy of
// the launcher's bytes.
void remember(Run& run, const std::string& name, CommandKind kind)
{
    RecordedCommand command;
    command.name = name;
    command.kind = kind;
    if (kind == CommandKind::Link) {
        command.target = run.localName;
    } else {
        command.size = run.launcherBytes.size();
        command.digest = sha256Hex(run.launcherBytes);
    }
    RecordedCommand& entry = run.record[nameKey(name)];
    if (entry.name != command.name || entry.kind != command.kind || entry.target != command.target
        || entry.size != command.size || entry.digest != command.digest) {
        entry = command;
        run.recordChanged = true;
    }
}

void forget(Run& run, const std::string& name)
{
    if (run.record.erase(nameKey(name)) > 0)
        run.recordChanged = true;
}

// Makes name into a link to the launcher or a copy of it: written under a
// scratch name, then put in place in one step, so that a command is never
// missing or half written.
bool place(Run& run, const std::string& name, bool link)
{
    std::string scratch;
    FsError error = link ? linkScratch(run.cmd, run.localName, scratch)
                         : writeScratchFile(run.cmd, run.launcherBytes, run.launcherMode, scratch);
    std::string setAside;
    if (!error)
        error = replaceEntry(run.cmd, scratch, name, setAside);
    if (error) {
        fail(run, "write", shownIn(run, name), error);
        return false;
    }
    if (!setAside.empty())
        run.out << "note: " << shownIn(run, name) << " was in use; the old file was renamed to " << setAside
                << " and goes when it is no longer in use\n";
    return true;
}

// What a real run would meet when writing name: a name too long for the
// file system, a directory it may not write in.
bool predictWrite(Run& run, const std::string& name)
{
    FsError error = nameFits(run.cmd, name) ? probeWritable(run.cmd) : fsNameTooLong();
    if (!error)
        return true;
    fail(run, "write", shownIn(run, name), error);
    return false;
}

// Brings one file in cmd/ up to date: creates it when missing, refreshes it
// when it is a launcher that is not the current one, and otherwise leaves
// it alone. A command is recorded when this run makes it.
bool ensure(Run& run, const std::string& name, bool link, bool isCommand)
{
    const Examined examined = examine(run, name);
    const Found found = examined.found;
    if (found == Found::Unreadable) {
        fail(run, "read", shownIn(run, name), examined.error);
        return false;
    }
    const bool current = link ? found == Found::CurrentLink : found == Found::CurrentCopy;
    if (current) {
        // A recorded command that is just what this run would make is
        // recorded as this run would make it.
        if (isCommand && run.record.count(nameKey(name)) > 0)
            remember(run, name, link ? CommandKind::Link : CommandKind::Copy);
        ++run.counts.kept;
        return true;
    }
    if (found == Found::ForeignLink || found == Found::NotLauncher) {
        run.out << "left alone: " << shownIn(run, name)
                << (found == Found::ForeignLink ? " (a symbolic link the installer did not make)\n"
                                                : " (not a launcher)\n");
        ++run.counts.leftAlone;
        if (isCommand)
            forget(run, name);
        return false;
    }
    const bool present = found != Found::Missing;
    if (run.request.dryRun ? !predictWrite(run, name) : !place(run, name, link))
        return false;
    if (isCommand)
        remember(run, name, link ? CommandKind::Link : CommandKind::Copy);
    const char* verb = present ? (run.request.dryRun ? "would refresh" : "refreshed")
                               : (run.request.dryRun ? "would create" : "created");
    run.out << verb << ": " << shownIn(run, name) << " (" << (link ? "symbolic link" : "copy") << ")\n";
    ++(present ? run.counts.refreshed : run.counts.created);
    if (needsLongPaths(run.cmd, name))
        run.out << "warning: " << shownIn(run, name)
                << " is longer than 259 characters: it runs only where long paths are enabled\n";
    return true;
}


// Every script NAME.pl of one directory gives the command NAME + suffix,
// unless that command would run another script; commands in cmd/ come
// first.
void collectScripts(Run& run, const Directory& directory, const fs::path& shownDirectory,
                    const std::vector<Entry>& entries)
{
    std::vector<std::string> names;
    for (const Entry& entry : entries)
        if (entry.name.size() > std::strlen(layout::scriptExtension) && endsWith(entry.name, layout::scriptExtension)
            && entryKind(directory, entry.name, true) == EntryKind::Regular)
            names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    for (const std::string& script : names) {
        const std::string stem = script.substr(0, script.size() - std::strlen(layout::scriptExtension));
        const std::string command = stem + run.request.suffix;
        const std::string shownScript = shown(shownDirectory / fs::u8path(script));
        if (!sameName(scriptOfCommand(command), script)) {
            run.out << "left alone: " << shownScript
                    << " (a command with a dot in its name runs the script named up to its last dot)\n";
            ++run.counts.leftAlone;
        } else if (isLauncherName(run, command)) {
            run.out << "left alone: " << shownScript << " (its command would be the launcher itself)\n";
            ++run.counts.leftAlone;
        } else if (const std::string problem = commandNameProblem(command, namesFollowWindowsRules());
                   !problem.empty()) {
            run.out << "left alone: " << shownScript << " (its command's name " << printableName(command) << ' '
                    << problem << ")\n";
            ++run.counts.leftAlone;
        } else {
            run.scripts.emplace(nameKey(command), Script{command});
        }
    }
}

void readScriptDirectories(Run& run, const Directory& root)
{
    collectScripts(run, run.cmd, run.cmdPath, run.entries);
    const fs::path shownScripts = run.request.root / layout::libDirectory / layout::scriptsDirectory;
    Directory lib;
    Directory scripts;
    FsError error = openSubdirectory(root, layout::libDirectory, true, lib);
    // Only a name that is not there at all means no scripts: a link that
    // leads nowhere (a share not mounted) is a directory that cannot be read.
    if (fsErrorIsMissing(error) && entryKind(root, layout::libDirectory, false) == EntryKind::Missing)
        return;
    if (!error) {
        error = openSubdirectory(lib, layout::scriptsDirectory, true, scripts);
        if (fsErrorIsMissing(error) && entryKind(lib, layout::scriptsDirectory, false) == EntryKind::Missing)
            return;
    }
    std::vector<Entry> entries;
    if (!error)
        error = listDirectory(scripts, entries);
    if (error) {
        fail(run, "read", shown(shownScripts), error);
        run.scriptsComplete = false;
        return;
    }
    collectScripts(run, scripts, shownScripts, entries);
}

// The first run over an existing cmd/ takes on only what is unmistakably
// the installer's own: links to the launcher beside them, or copies with
// the launcher's very bytes named after a script.
// Each one is named, as "adopted", for what the record then holds decides
// what --prune and --remove-all take.
void adopt(Run& run)
{
    const bool links = run.request.form == CommandForm::SymbolicLink;
    for (const Entry& entry : run.entries) {
        const std::string& name = entry.name;
        if (name[0] == '.' || !madeNameProblem(run, name).empty())
            continue;
        if (links) {
            std::string text;
            if (entry.kind != EntryKind::SymbolicLink || readLink(run.cmd, name, text) || text != run.localName)
                continue;
        } else if (entry.kind != EntryKind::Regular || run.scripts.count(nameKey(name)) == 0
                   || examine(run, name).found != Found::CurrentCopy) {
            continue;
        }
        remember(run, name, links ? CommandKind::Link : CommandKind::Copy);
        run.out << (run.request.dryRun ? "would adopt: " : "adopted: ") << shownIn(run, name)
                << (links ? " (a link to the launcher made before the record)\n"
                          : " (a copy of the launcher made before the record)\n");
        ++run.counts.adopted;
    }
}

void removeRecorded(Run& run)
{
    const bool all = run.request.removeAll;
    if (!all && !run.scriptsComplete) {
        run.out << "install-commands: nothing pruned, as not every script directory could be read\n";
        return;
    }
    const auto recorded = run.record;
    for (const auto& entry : recorded) {
        const RecordedCommand& command = entry.second;
        if (!all && run.scripts.count(entry.first) > 0)
            continue;
        const Examined examined = examine(run, command.name);
        if (examined.found == Found::Missing) {
            forget(run, command.name);
            continue;
        }
        if (examined.found == Found::Unreadable) {
            fail(run, "read", shownIn(run, command.name), examined.error);
            continue;
        }
        const bool link = command.kind == CommandKind::Link;
        const bool ours = link ? examined.isLink && isLinkAsMade(run, command, examined.linkText)
                               : !examined.isLink && examined.found != Found::NotLauncher
                                   && isCopyAsMade(command, examined.bytes);
        if (!ours) {
            run.out << "left alone: " << shownIn(run, command.name) << " (changed since the installer made it: "
                    << (link ? "it is no longer a link to the launcher file it was made for"
                             : "its size or SHA-256 is no longer the recorded one")
                    << ")\n";
            ++run.counts.leftAlone;
            forget(run, command.name);
            continue;
        }
        if (!run.request.dryRun) {
            std::string setAside;
            const FsError error = removeEntry(run.cmd, command.name, setAside);
            if (error) {
                fail(run, "remove", shownIn(run, command.name), error);
                continue;
            }
            forget(run, command.name);
        }
        run.out << (run.request.dryRun ? "would remove: " : "removed: ") << shownIn(run, command.name)
                << (all ? " (removing every command)\n" : " (its script has gone)\n");
        ++run.counts.removed;
    }
}

// Leftovers of runs that were cut off: scratch files and links, files set
// aside while in use, and the temporary names of earlier versions.
void removeLeftovers(Run& run)
{
    static const std::string olderEnding = ".install-commands-new";
    for (const Entry& entry : run.entries) {
        const std::string& name = entry.name;
        const bool older = name.size() > olderEnding.size() && name[0] == '.'
            && name.compare(name.size() - olderEnding.size(), olderEnding.size(), olderEnding) == 0;
        if ((isScratchName(name) || older) && entry.kind != EntryKind::Directory) {
            std::string setAside;
            removeEntry(run.cmd, name, setAside);
        }
    }
}

// Reads the record. An entry counts only when it names a plain command
// (see commandNameProblem) other than the launcher; the others are named
// and dropped, never acted on.
bool loadRecord(Run& run, bool& found)
{
    std::string text;
    unsigned mode = 0;
    FsError error;
    const ReadEnd end = readRegularFile(run.cmd, recordFileName, false, largestRecord, text, mode, error);
    found = end != ReadEnd::Failed || !fsErrorIsMissing(error);
    if (!found)
        return true;
    if (end == ReadEnd::Failed) {
        fail(run, "read", shownIn(run, recordFileName), error);
        return false;
    }
    std::vector<RecordedCommand> commands;
    if (end != ReadEnd::Read || !parseRecord(text, commands)) {
        run.err << "install-commands: " << shownIn(run, recordFileName)
                << " is not the installer's record; move it away and run again\n";
        return false;
    }
    for (const RecordedCommand& command : commands) {
        const std::string problem = madeNameProblem(run, command.name);
        if (problem.empty()) {
            run.record[nameKey(command.name)] = command;
            continue;
        }
        run.out << "ignored in the record: " << printableName(command.name) << " (the name " << problem << ")\n";
        run.recordChanged = true;
    }
    return true;
}

void saveRecord(Run& run)
{
    std::string setAside;
    if (run.request.removeAll && run.record.empty()) {
        const FsError error = removeEntry(run.cmd, recordFileName, setAside);
        if (error && !fsErrorIsMissing(error))
            fail(run, "remove", shownIn(run, recordFileName), error);
        return;
    }
    std::vector<RecordedCommand> commands;
    for (const auto& entry : run.record)
        commands.push_back(entry.second);
    std::string scratch;
    FsError error = writeScratchFile(run.cmd, formatRecord(commands), 0644, scratch);
    if (!error)
        error = replaceEntry(run.cmd, scratch, recordFileName, setAside);
    if (error)
        fail(run, "write", shownIn(run, recordFileName), error);
}

// Reads the launcher file the commands run.
bool readLauncher(Run& run, Directory& launcherDirectory)
{
    const fs::path& launcher = run.request.launcher;
    std::string bytes;
    FsError error = openDirectory(launcher.parent_path().u8string(), launcherDirectory);
    ReadEnd end = ReadEnd::Failed;
    if (!error)
        end = readRegularFile(launcherDirectory, launcher.filename().u8string(), true, largestLauncher,
                              run.launcherBytes, run.launcherMode, error);
    if (end == ReadEnd::Failed) {
        run.err << "install-commands: no launcher " << shown(launcher) << ": " << fsErrorText(error) << '\n';
        return false;
    }
    if (end != ReadEnd::Read || !bytesCarryLauncherMarker(run.launcherBytes)) {
        run.err << "install-commands: " << shown(launcher) << " is not a launcher\n";
        return false;
    }
    return true;
}

// Opens the installation root, which must hold lib/locale, and the target's
// cmd/, which must be a directory of its own, not a symbolic link.
// What cmd/ holds, in name order, so that reports come out the same on
// every run.
bool readEntries(Run& run)
{
    const FsError listed = listDirectory(run.cmd, run.entries);
    if (listed) {
        fail(run, "read", shown(run.cmdPath), listed);
        return false;
    }
    std::sort(run.entries.begin(), run.entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return true;
}

bool openPlaces(Run& run, Directory& root)
{
    const InstallRequest& request = run.request;
    FsError error = openDirectory(request.root.u8string(), root);
    if (error) {
        run.err << "install-commands: no installation root " << shown(request.root) << ": " << fsErrorText(error)
                << '\n';
        return false;
    }
    Directory lib;
    Directory locale;
    error = openSubdirectory(root, layout::libDirectory, true, lib);
    if (!error)
        error = openSubdirectory(lib, layout::localeDirectory, true, locale);
    if (error) {
        // A directory that is there but cannot be opened keeps its reason.
        const EntryKind kind = lib ? entryKind(lib, layout::localeDirectory, true)
                                   : entryKind(root, layout::libDirectory, true);
        run.err << "install-commands: " << shown(request.root) << " is not an installation root: ";
        if (kind == EntryKind::Missing || kind == EntryKind::Regular)
            run.err << "it has no lib/locale directory\n";
        else
            run.err << "cannot open " << (lib ? "lib/locale" : "lib") << ": " << fsErrorText(error) << '\n';
        return false;
    }
    Directory target;
    error = openDirectory(request.target.u8string(), target);
    if (!error && entryKind(target, layout::cmdDirectory, false) == EntryKind::SymbolicLink) {
        run.err << "install-commands: refusing " << shown(run.cmdPath)
                << ": it is a symbolic link; give as the target the directory whose cmd/ is a real directory\n";
        return false;
    }
    if (!error)
        error = openSubdirectory(target, layout::cmdDirectory, false, run.cmd);
    if (error) {
        run.err << "install-commands: no directory " << shown(run.cmdPath) << ": " << fsErrorText(error) << '\n';
        return false;
    }
    return true;
}

bool dropPrivilege(Run& run)
{
    std::string note;
    std::string refusal;
    switch (dropPrivilegeFor(run.cmd, shown(run.cmdPath), note, refusal)) {
    case Privilege::Unchanged:
        break;
    case Privilege::Dropped:
        run.out << "install-commands: " << note << '\n';
        break;
    case Privilege::Refused:
        run.err << "install-commands: " << refusal << '\n';
        return false;
    }
    return true;
}

bool takeLock(Run& run, DirectoryLock& lock)
{
    const std::string lockShown = shownIn(run, lockFileName);
    FsError error;
    switch (lockDirectory(
        run.cmd, lockFileName, run.request.lockWaitSeconds,
        [&] { run.err << "install-commands: waiting for " << lockShown << ", which another run holds\n"; }, lock,
        error)) {
    case LockEnd::Taken:
        return true;
    case LockEnd::TimedOut:
        run.err << "install-commands: gave up after " << run.request.lockWaitSeconds << " s waiting for "
                << lockShown << ", which another run still holds\n";
        return false;
    case LockEnd::Failed:
        break;
    }
    run.err << "install-commands: cannot lock " << lockShown << ": " << fsErrorText(error) << '\n';
    return false;
}

} // namespace

std::string launcherMarkerPrefix()
{
    // Put together at run time, so that the installer's own binary does not
    // carry the marker and is never taken for a launcher.
    std::string prefix = LAUNCHER_MARKER_HEAD;
    prefix += LAUNCHER_MARKER_TAIL;
    return prefix;
}

bool bytesCarryLauncherMarker(const std::string& bytes)
{
    // A launcher is a program (ELF or PE): a script or a text that quotes
    // the marker is not one.
    const bool program = bytes.compare(0, 4, "\x7f" "ELF") == 0 || bytes.compare(0, 2, "MZ") == 0;
    return program && bytes.find(launcherMarkerPrefix()) != std::string::npos;
}

std::string launcherVersionIn(const std::string& bytes)
{
    if (!bytesCarryLauncherMarker(bytes))
        return {};
    const std::string prefix = launcherMarkerPrefix();
    std::size_t at = bytes.find(prefix) + prefix.size();
    std::string version;
    for (; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-'))
            break;
        version += c;
    }
    return version;
}

bool carriesLauncherMarker(const fs::path& file)
{
    Directory directory;
    std::string bytes;
    unsigned mode = 0;
    FsError error;
    return !openDirectory(file.parent_path().u8string(), directory)
        && readRegularFile(directory, file.filename().u8string(), true, largestLauncher, bytes, mode, error)
        == ReadEnd::Read
        && bytesCarryLauncherMarker(bytes);
}

int installCommands(const InstallRequest& request, std::ostream& out, std::ostream& err, InstallCounts& counts)
{
    Run run(request, out, err, counts);
    Directory root;
    Directory launcherDirectory;
    DirectoryLock lock;
    // The run becomes cmd/'s owner before it reads or writes anything there.
    if (!openPlaces(run, root) || !dropPrivilege(run) || (!request.dryRun && !takeLock(run, lock))
        || !readLauncher(run, launcherDirectory))
        return 1;
    run.localName = request.launcher.filename().u8string();
    bool recordFound = false;
    if (!loadRecord(run, recordFound))
        return 1;
    if (!readEntries(run))
        return 1;
    if (!request.dryRun)
        removeLeftovers(run);
    readScriptDirectories(run, root);
    if (!recordFound)
        adopt(run);

    const bool links = request.form == CommandForm::SymbolicLink;
    bool ready = true;
    // Symbolic links name a launcher in their own directory; a target other
    // than the launcher's gets a copy of it first.
    if (links && !sameDirectory(launcherDirectory, run.cmd))
        ready = ensure(run, run.localName, false, false);
    if (ready && !request.removeAll)
        for (const auto& script : run.scripts)
            ensure(run, script.second.command, links, true);
    if (request.prune || request.removeAll)
        removeRecorded(run);
    if (!request.dryRun && (run.recordChanged || !recordFound))
        saveRecord(run);
    out << "install-commands: " << counts.created << " created, "
        << (counts.adopted > 0 ? std::to_string(counts.adopted) + " adopted, " : "") << counts.refreshed << " refreshed, "
        << counts.kept << " already there, " << counts.leftAlone << " left alone, " << counts.removed
        << " removed" << (counts.failed > 0 ? ", " + std::to_string(counts.failed) + " failed" : "")
        << (request.dryRun ? " (dry run: nothing changed)" : "") << '\n';
    return counts.failed == 0 && ready ? 0 : 1;
}

int listCommands(const InstallRequest& request, std::ostream& out, std::ostream& err, LinkReader readLinkText)
{
    InstallCounts counts;
    Run run(request, out, err, counts);
    Directory root;
    bool recordFound = false;
    run.localName = request.launcher.filename().u8string();
    if (!openPlaces(run, root) || !dropPrivilege(run) || !loadRecord(run, recordFound))
        return 1;
    if (!readEntries(run))
        return 1;
    int commands = 0;
    for (const Entry& entry : run.entries) {
        if (entry.kind != EntryKind::Regular && entry.kind != EntryKind::SymbolicLink)
            continue;
        std::string bytes;
        unsigned mode = 0;
        FsError error;
        if (readRegularFile(run.cmd, entry.name, true, largestLauncher, bytes, mode, error) != ReadEnd::Read
            || !bytesCarryLauncherMarker(bytes))
            continue;
        out << entry.name << ": ";
        if (entry.kind == EntryKind::SymbolicLink) {
            std::string text;
            out << "symbolic link";
            const FsError linkError = readLinkText(run.cmd, entry.name, text);
            if (linkError)
                fail(run, "read the link", shownIn(run, entry.name), linkError);
            else
                out << " to " << text;
        } else {
            out << (isLauncherName(run, entry.name) ? "the launcher" : "copy");
        }
        out << ", launcher " << launcherVersionIn(bytes);
        if (!isLauncherName(run, entry.name)) {
            if (run.record.count(nameKey(entry.name)) == 0)
                out << ", not made by the installer";
            else
                ++commands;
        }
        out << '\n';
    }
    out << "install-commands: " << commands << " commands made by the installer in " << shown(run.cmdPath) << '\n';
    return counts.failed == 0 ? 0 : 1;
}
