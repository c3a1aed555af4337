#include "launcher/discovery.h"

#include "base/ascii.h"
#include "base/layout.h"
#include "base/naming.h"
#include "base/strings.h"
#include "launch/paths.h"
#include "launcher/delivery_mark.h"
#include "platform/platform.h"

#include <cstring>

namespace {

// Enough for any chain of links the system itself would follow.
constexpr int maximumLinkHops = 40;

bool holdsSeparator(const char* path)
{
    for (const char* p = path; *p; ++p)
        if (platformIsDirSeparator(*p))
            return true;
    return false;
}

bool isNamedCmd(const char* directory)
{
    const char* component = fileNameComponent(directory);
    const std::size_t length = std::strlen(layout::cmdDirectory);
    return std::strlen(component) == length && asciiEqualNoCase(component, layout::cmdDirectory, length);
}

// The short form of the absolute directory holding path, or null.
Status directoryOf(const char* path, OwnedString& directory)
{
    directory.reset();
    OwnedString absolute;
    Status status = platformAbsoluteDirectory(path, absolute);
    if (status == Status::Ok && absolute)
        status = convertSeparatorsAndShorten(absolute.get(), directory);
    return status;
}

// The entry (read as the platform's own search reads it), the separator,
// the name and, unless the name already ends in it, the executable suffix.
Status pathCandidate(const char* entry, std::size_t entryLength, const char* name, OwnedString& candidate)
{
    const char* suffix = platformExecutableSuffix();
    const char separator[2] = {platformDirSeparator(), '\0'};
    Status status = platformPathEntry(entry, entryLength, candidate);
    if (status == Status::Ok)
        status = stringAppend(candidate, name, separator);
    if (status == Status::Ok && !endsWithNoCase(name, suffix))
        status = stringAppend(candidate, suffix, "");
    return status;
}

// Who looks for a program along PATH.
enum class Searcher {
    // The launcher's caller, who started it: as the shell or the system did,
    // current directory and relative entries included. Safe because the
    // result must lead to the running executable.
    Caller,
    // The launcher itself, unasked: never the current directory, and only
    // entries that name one place wherever the user stands.
    Launcher,
};

// The file that name stands for: a name with a directory as given; a bare
// name in the current directory only where the caller's system looks there,
// then in the entries of path (PATH's value) in order. Delivers the path
// found, or null.
Status findExecutable(const char* name, const char* path, Searcher searcher, OwnedString& found)
{
    found.reset();
    if (!*name)
        return Status::Ok;
    if (holdsSeparator(name) || (searcher == Searcher::Caller && platformSearchesCurrentDirectory(name))) {
        if (platformPathExists(name))
            return stringDuplicate(found, name);
        if (holdsSeparator(name))
            return Status::Ok;
    }
    if (!path || !*path)
        return Status::Ok;
    const char listSeparator = platformPathListSeparator();
    // Entries are taken in order, an empty one included; whether a trailing
    // separator adds one more is the platform's rule.
    for (const char* entry = path;;) {
        const char* end = std::strchr(entry, listSeparator);
        std::size_t length = end ? static_cast<std::size_t>(end - entry) : std::strlen(entry);
        bool trailing = !end && length == 0 && entry != path;
        if (!trailing || platformTrailingListSeparatorAddsEntry()) {
            OwnedString candidate;
            if (pathCandidate(entry, length, name, candidate) != Status::Ok)
                return Status::NoMemory;
            // The entry as read ("." for an empty one, "~" expanded only to
            // a HOME that is set) decides; "~user" stays relative.
            bool usable = searcher == Searcher::Caller || platformIsFullPath(candidate.get());
            if (usable && platformIsExecutableFile(candidate.get())) {
                found = std::move(candidate);
                return Status::Ok;
            }
        }
        if (!end)
            return Status::Ok;
        entry = end + 1;
    }
}

// The path a link leads to: its target as given when that is absolute,
// else the target below the link's own directory.
Status linkTargetPath(const char* linkDirectory, const char* target, OwnedString& path)
{
    if (platformRootLength(target) > 0)
        return stringDuplicate(path, target);
    Status status = stringDuplicate(path, linkDirectory);
    if (status == Status::Ok)
        status = stringAppendPath(path, target, platformPathRules());
    return status;
}

// From the path where the launcher was found along its chain of symbolic
// links: the first directory named "cmd" on it, else the directory where it
// was found. foundDirectory is the absolute directory of found, already
// made by the caller.
Status cmdDirectoryAlongLinks(const char* found, OwnedString foundDirectory, OwnedString& cmdDirectory)
{
    cmdDirectory.reset();
    OwnedString foundIn;
    OwnedString current;
    Status status = stringDuplicate(current, found);
    for (int hop = 0; status == Status::Ok && current && hop <= maximumLinkHops; ++hop) {
        OwnedString directory;
        if (hop == 0)
            directory = std::move(foundDirectory);
        else
            status = platformAbsoluteDirectory(current.get(), directory);
        if (status != Status::Ok || !directory)
            break;
        if (isNamedCmd(directory.get())) {
            cmdDirectory = std::move(directory);
            break;
        }
        OwnedString target;
        status = platformReadLink(current.get(), target);
        current.reset();
        if (status == Status::Ok && target)
            status = linkTargetPath(directory.get(), target.get(), current);
        if (!foundIn)
            foundIn = std::move(directory);
    }
    if (status != Status::Ok) {
        cmdDirectory.reset();
        return status;
    }
    if (!cmdDirectory)
        cmdDirectory = std::move(foundIn);
    return Status::Ok;
}

// Whether found (its absolute directory beside it, or null) is the running
// image. The absolute path spelt as the image's resolved path needs no file
// test; only a path through links or another name is compared file to file.
Status leadsToImage(const char* found, const char* foundDirectory, const char* image, bool& same)
{
    same = std::strcmp(found, image) == 0;
    if (same)
        return Status::Ok;
    if (foundDirectory) {
        OwnedString absolute;
        Status status = stringDuplicate(absolute, foundDirectory);
        if (status == Status::Ok)
            status = stringAppendPath(absolute, fileNameComponent(found), platformPathRules());
        if (status != Status::Ok)
            return status;
        same = std::strcmp(absolute.get(), image) == 0;
    }
    if (!same)
        same = platformSameFile(found, image);
    return Status::Ok;
}

// The launcher's own directory. Where the running image names the launcher
// (Windows) it is the image's directory. Otherwise argument 0 is searched
// as the system would have searched it and must lead to the running image
// when that is known; the chain of links from there decides. When argument 0
// leads nowhere, the image serves only when it lies in a "cmd" directory
// itself: every link is resolved in it, and a shared launcher's own
// directory is no suite's.
Status resolveCmdDirectory(const char* argument0, const char* image, const char* path, OwnedString& cmdDirectory)
{
    if (image && platformImageNamesLauncher())
        return directoryOf(image, cmdDirectory);
    OwnedString found;
    Status status = findExecutable(argument0, path, Searcher::Caller, found);
    OwnedString foundDirectory;
    if (status == Status::Ok && found)
        status = platformAbsoluteDirectory(found.get(), foundDirectory);
    if (status == Status::Ok && found && image) {
        bool same = false;
        status = leadsToImage(found.get(), foundDirectory.get(), image, same);
        if (!same)
            found.reset();
    }
    OwnedString directory;
    if (status == Status::Ok && found) {
        status = cmdDirectoryAlongLinks(found.get(), std::move(foundDirectory), directory);
    } else if (status == Status::Ok && image) {
        status = platformAbsoluteDirectory(image, directory);
        if (status == Status::Ok && directory && !isNamedCmd(directory.get()))
            directory.reset();
    }
    if (status == Status::Ok && directory)
        status = convertSeparatorsAndShorten(directory.get(), cmdDirectory);
    return status;
}

Status resolveTargetDirectory(const char* given, Installation& where)
{
    if (given)
        return convertSeparatorsAndShorten(given, where.targetDirectory);
    if (!where.cmdDirectory)
        return Status::NoTarget;
    return targetFromCmdDirectory(where.cmdDirectory.get(), where.targetDirectory, where.targetDerived);
}

// <root> and the parts, one separator between each.
Status belowRoot(const char* root, const char* const* parts, OwnedString& path)
{
    const PathRules rules = platformPathRules();
    Status status = stringDuplicate(path, root);
    for (int i = 0; status == Status::Ok && parts[i]; ++i)
        status = stringAppendPath(path, parts[i], rules);
    return status;
}

// found: the directory came from the search along PATH, which has already
// seen the interpreter there as an executable file.
Status resolveInterpreterDirectory(const LauncherEnvironment& environment, OwnedString& directory, bool& found)
{
    found = false;
    // An empty value counts as unset, as for KORVUNDIR.
    const char* given = environment.interpreter;
    if (given && *given)
        return stringDuplicate(directory, given);
    OwnedString name;
    Status status = buildFilePath(name, layout::interpreterName, platformExecutableSuffix(), nullptr, platformPathRules());
    if (status == Status::Ok)
        status = findExecutableDirectory(name.get(), environment.path, directory);
    found = directory != nullptr;
    if (status != Status::Ok || directory)
        return status;
    OwnedString built;
    status = belowRoot(environment.root, layout::defaultInterpreterDirectory, built);
    if (status == Status::Ok)
        status = convertSeparatorsAndShorten(built.get(), directory);
    return status;
}

Status resolveLibraryDirectories(const char* root, Installation& where)
{
    const char* const scripts[] = {layout::libDirectory, layout::scriptsDirectory, nullptr};
    const char* const perl[] = {layout::libDirectory, layout::perlDirectory, nullptr};
    OwnedString scriptsDirectory;
    Status status = belowRoot(root, scripts, scriptsDirectory);
    OwnedString perlDirectory;
    if (status == Status::Ok)
        status = belowRoot(root, perl, perlDirectory);
    OwnedString perlLibDirectory;
    if (status == Status::Ok)
        status = convertSeparatorsAndShorten(perlDirectory.get(), perlLibDirectory);
    if (status != Status::Ok)
        return status;
    where.scriptsDirectory = std::move(scriptsDirectory);
    where.perlLibDirectory = std::move(perlLibDirectory);
    return Status::Ok;
}

} // namespace

const char* fileNameComponent(const char* path)
{
    if (!path)
        return path;
    const char* start = path;
    for (const char* p = path; *p; ++p)
        if (platformIsDirSeparator(*p))
            start = p + 1;
    return start;
}

Status programNameFromPath(const char* argument0, OwnedString& programName)
{
    const char* component = fileNameComponent(argument0 ? argument0 : "");
    return stringCopy(programName, component, programNameLength(component, std::strlen(component)));
}

Status targetFromCmdDirectory(const char* cmdDirectory, OwnedString& target, bool& parent)
{
    parent = isNamedCmd(cmdDirectory);
    if (stringDuplicate(target, cmdDirectory) != Status::Ok)
        return Status::NoMemory;
    if (!parent)
        return Status::Ok;
    // The component and its separator go; a root keeps its separator.
    std::size_t cut = static_cast<std::size_t>(fileNameComponent(target.get()) - target.get());
    if (cut > platformRootLength(target.get()))
        --cut;
    target.get()[cut] = '\0';
    return Status::Ok;
}

Status readLauncherEnvironment(EnvironmentStore& store, LauncherEnvironment& environment)
{
    environment = {nullptr, nullptr, nullptr, nullptr};
    LauncherEnvironment read = {nullptr, nullptr, nullptr, nullptr};
    if (platformGetEnv("KORVUNDIR", store.root, read.root) != Status::Ok ||
        platformGetEnv("ORLTGT", store.target, read.target) != Status::Ok ||
        platformGetEnv("ORLEMBIN", store.interpreter, read.interpreter) != Status::Ok ||
        platformGetEnv("PATH", store.path, read.path) != Status::Ok)
        return Status::NoMemory;
    environment = read;
    return Status::Ok;
}

Status findExecutableDirectory(const char* name, const char* path, OwnedString& directory)
{
    directory.reset();
    OwnedString found;
    Status status = findExecutable(name, path, Searcher::Launcher, found);
    if (status == Status::Ok && found)
        status = directoryOf(found.get(), directory);
    return status;
}

Status exportEnvironment(const char* name, const char* value)
{
    OwnedString entry;
    Status status = stringDuplicate(entry, name);
    if (status == Status::Ok)
        status = stringAppend(entry, value, "=");
    if (status != Status::Ok)
        return status;
    return platformPutEnv(std::move(entry));
}

Status resolveInstallation(const char* argument0, const char* image, const LauncherEnvironment& environment,
                           Installation& where)
{
    const char* named = image && platformImageNamesLauncher() ? image : argument0;
    // Without argument 0 (the system may give the empty text in its place)
    // and without an image that names the launcher, nothing says which
    // command this is. The message's label then names the image, which is
    // at least the file that runs; no script is guessed from it, since a
    // link's name is lost in the image's path.
    if (!named || !*named) {
        Status status = programNameFromPath(image, where.programName);
        return status == Status::Ok ? Status::NoProgramName : status;
    }
    Status status = programNameFromPath(named, where.programName);
    if (status == Status::Ok)
        status = resolveCmdDirectory(argument0, image, environment.path, where.cmdDirectory);
    if (status == Status::Ok)
        status = resolveTargetDirectory(environment.target, where);
    if (status == Status::Ok)
        status = stringDuplicate(where.root, environment.root);
    if (status == Status::Ok)
        status = resolveInterpreterDirectory(environment, where.interpreterDirectory, where.interpreterFound);
    if (status == Status::Ok)
        status = readProduct(where.interpreterDirectory.get(), where.product);
    if (status == Status::Ok)
        status = resolveLibraryDirectories(environment.root, where);
    return status;
}
