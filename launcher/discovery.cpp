#include "launcher/discovery.h"

#include "launch/alloc.h"
#include "launch/strings.h"
#include "launcher/identity/bases.h"
#include "launcher/identity/status.h"
#include "launcher/state.h"
#include "platform/platform.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint32_t conversionBufferSize = 4096;
char conversionBuffer[conversionBufferSize];

// The newest exported environment entry; each links to the one before.
char* exportedEntries = nullptr;

// Enough for any chain of links the system itself would follow.
constexpr int maximumLinkHops = 40;

char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool asciiEqualNoCase(const char* a, const char* b, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        if (asciiUpper(a[i]) != asciiUpper(b[i]))
            return false;
    return true;
}

bool endsWithNoCase(const char* text, const char* suffix)
{
    std::size_t length = std::strlen(text), suffixLength = std::strlen(suffix);
    return length >= suffixLength && asciiEqualNoCase(text + length - suffixLength, suffix, suffixLength);
}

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
    return std::strlen(component) == 3 && asciiEqualNoCase(component, "cmd", 3);
}

int heapCopy(const char* text, std::size_t length, char** copy)
{
    *copy = static_cast<char*>(launcherAlloc(length + 1));
    if (!*copy)
        return STATUS_NO_MEMORY;
    std::memcpy(*copy, text, length);
    (*copy)[length] = '\0';
    return 0;
}

// The short form of the absolute directory holding path, or null.
int directoryOf(const char* path, char** directory)
{
    *directory = nullptr;
    char* absolute = nullptr;
    int status = platformAbsoluteDirectory(path, &absolute);
    if (status == 0 && absolute)
        status = shortPathConversion(absolute, directory);
    launcherFree(absolute);
    return status;
}

// The entry (an empty one read as the platform says), the separator, the
// name and, unless the name already ends in it, the executable suffix.
int pathCandidate(const char* entry, std::size_t entryLength, const char* name, char** candidate)
{
    const char* suffix = platformExecutableSuffix();
    const char separator[2] = {platformDirSeparator(), '\0'};
    int status = entryLength > 0 ? heapCopy(entry, entryLength, candidate)
                                 : stringDuplicate(candidate, platformEmptyPathEntry());
    if (status == 0)
        status = stringAppend(candidate, name, separator);
    if (status == 0 && !endsWithNoCase(name, suffix))
        status = stringAppend(candidate, suffix, "");
    return status;
}

// The file that name stands for, as the system would start it: a name with a
// directory as given; a bare name in the current directory only where the
// platform looks there, then in the PATH entries in order. Delivers the path
// found as a heap string, or null.
int findExecutable(const char* name, char** found)
{
    *found = nullptr;
    if (!*name)
        return 0;
    if (holdsSeparator(name) || platformSearchesCurrentDirectory(name)) {
        if (platformPathExists(name))
            return stringDuplicate(found, name);
        if (holdsSeparator(name))
            return 0;
    }
    const char* path = std::getenv("PATH");
    if (!path || !*path)
        return 0;
    const char listSeparator = platformPathListSeparator();
    // Entries are taken verbatim, an empty one included; a trailing
    // separator adds no entry.
    for (const char* entry = path; *entry;) {
        const char* end = std::strchr(entry, listSeparator);
        std::size_t length = end ? static_cast<std::size_t>(end - entry) : std::strlen(entry);
        char* candidate = nullptr;
        if (pathCandidate(entry, length, name, &candidate) != 0)
            return STATUS_NO_MEMORY;
        if (platformIsExecutableFile(candidate)) {
            *found = candidate;
            return 0;
        }
        launcherFree(candidate);
        entry += length + (end ? 1 : 0);
    }
    return 0;
}

// The path a link leads to: its target as given when that is absolute,
// else the target below the link's own directory.
int linkTargetPath(const char* linkDirectory, const char* target, char** path)
{
    if (platformRootLength(target) > 0)
        return stringDuplicate(path, target);
    int status = stringDuplicate(path, linkDirectory);
    if (status == 0)
        status = stringAppendPath(path, target);
    return status;
}

// From the path where the launcher was found along its chain of symbolic
// links: the first directory named "cmd" on it, else the directory where it
// was found.
int cmdDirectoryAlongLinks(const char* found, char** cmdDirectory)
{
    *cmdDirectory = nullptr;
    char* foundIn = nullptr;
    char* current = nullptr;
    int status = stringDuplicate(&current, found);
    for (int hop = 0; status == 0 && current && hop <= maximumLinkHops; ++hop) {
        char* directory = nullptr;
        status = platformAbsoluteDirectory(current, &directory);
        if (status != 0 || !directory)
            break;
        if (isNamedCmd(directory)) {
            *cmdDirectory = directory;
            break;
        }
        char* target = nullptr;
        status = platformReadLink(current, &target);
        launcherFree(current);
        current = nullptr;
        if (status == 0 && target)
            status = linkTargetPath(directory, target, &current);
        launcherFree(target);
        if (!foundIn)
            foundIn = directory;
        else
            launcherFree(directory);
    }
    launcherFree(current);
    if (status == 0 && !*cmdDirectory) {
        *cmdDirectory = foundIn;
        foundIn = nullptr;
    }
    launcherFree(foundIn);
    if (status != 0) {
        launcherFree(*cmdDirectory);
        *cmdDirectory = nullptr;
    }
    return status;
}

// The launcher's own directory. Where the running image names the launcher
// (Windows) it is the image's directory. Otherwise argument 0 is searched
// as the system would have searched it and must lead to the running image
// when that is known; the chain of links from there decides. When argument 0
// leads nowhere, the image serves only when it lies in a "cmd" directory
// itself: every link is resolved in it, and a shared launcher's own
// directory is no suite's.
int resolveCmdDirectory(const char* argument0, const char* image)
{
    char** cmdDirectory = &launcherState.cmdDirectory;
    if (image && platformImageNamesLauncher())
        return directoryOf(image, cmdDirectory);
    char* found = nullptr;
    int status = findExecutable(argument0, &found);
    if (status == 0 && found && image && !platformSameFile(found, image)) {
        launcherFree(found);
        found = nullptr;
    }
    char* directory = nullptr;
    if (status == 0 && found)
        status = cmdDirectoryAlongLinks(found, &directory);
    else if (status == 0 && image) {
        status = platformAbsoluteDirectory(image, &directory);
        if (status == 0 && directory && !isNamedCmd(directory)) {
            launcherFree(directory);
            directory = nullptr;
        }
    }
    launcherFree(found);
    if (status == 0 && directory)
        status = shortPathConversion(directory, cmdDirectory);
    launcherFree(directory);
    return status;
}

int resolveTargetDirectory()
{
    if (const char* given = std::getenv("ORLTGT"))
        return shortPathConversion(given, &launcherState.targetDirectory);
    if (!launcherState.cmdDirectory)
        return STATUS_NO_TARGET;
    bool parent = false;
    char** target = &launcherState.targetDirectory;
    if (targetFromCmdDirectory(launcherState.cmdDirectory, target, &parent) != 0)
        return STATUS_NO_MEMORY;
    if (!parent)
        return 0;
    return exportEnvironment("ORLTGT", *target) == 0 ? 0 : STATUS_NO_ENVIRONMENT_SPACE;
}

// <root> and the parts, one separator between each.
int belowRoot(const char* root, const char* const* parts, char** path)
{
    int status = stringDuplicate(path, root);
    for (int i = 0; status == 0 && parts[i]; ++i)
        status = stringAppendPath(path, parts[i]);
    return status;
}

int resolveInterpreterDirectory(const char* root)
{
    char** directory = &launcherState.interpreterDirectory;
    // An empty value counts as unset, as for KORVUNDIR.
    const char* given = std::getenv("ORLEMBIN");
    if (given && *given)
        return stringDuplicate(directory, given);
    char* name = nullptr;
    int status = buildFilePath(&name, "Korvunperl", platformExecutableSuffix(), nullptr);
    if (status == 0)
        status = findExecutableDirectory(name, directory);
    launcherFree(name);
    if (status != 0 || *directory)
        return status;
    const char* const parts[] = {"bin", "intel", "win32", nullptr};
    char* built = nullptr;
    status = belowRoot(root, parts, &built);
    if (status == 0)
        status = shortPathConversion(built, directory);
    launcherFree(built);
    return status;
}

int resolveLibraryDirectories(const char* root)
{
    const char* const scripts[] = {"lib", "scripts", nullptr};
    const char* const perl[] = {"lib", "perl", nullptr};
    int status = belowRoot(root, scripts, &launcherState.scriptsDirectory);
    if (status != 0)
        return status;
    char* perlDirectory = nullptr;
    status = belowRoot(root, perl, &perlDirectory);
    if (status == 0)
        status = shortPathConversion(perlDirectory, &launcherState.perlLibDirectory);
    launcherFree(perlDirectory);
    return status;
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

int programNameFromPath(const char* argument0, char** programName)
{
    const char* component = fileNameComponent(argument0 ? argument0 : "");
    std::size_t length = std::strlen(component);
    if (endsWithNoCase(component, ".exe"))
        length -= 4;
    return heapCopy(component, length, programName);
}

int shortPathConversion(const char* path, char** converted)
{
    char* separated = nullptr;
    if (stringDuplicate(&separated, path) != 0)
        return STATUS_NO_MEMORY;
    for (char* p = separated; *p; ++p)
        if (*p == '/')
            *p = platformDirSeparator();
    std::uint32_t length = platformShortPath(separated, conversionBuffer, conversionBufferSize);
    // No short form, or one that does not fit the buffer: keep the
    // separator-converted text.
    if (length == 0 || length >= conversionBufferSize) {
        *converted = separated;
        return 0;
    }
    launcherFree(separated);
    return heapCopy(conversionBuffer, length, converted);
}

int targetFromCmdDirectory(const char* cmdDirectory, char** target, bool* parent)
{
    *parent = isNamedCmd(cmdDirectory);
    if (stringDuplicate(target, cmdDirectory) != 0)
        return STATUS_NO_MEMORY;
    if (!*parent)
        return 0;
    // The component and its separator go; a root keeps its separator.
    std::size_t cut = static_cast<std::size_t>(fileNameComponent(*target) - *target);
    if (cut > platformRootLength(*target))
        --cut;
    (*target)[cut] = '\0';
    return 0;
}

int findExecutableDirectory(const char* name, char** directory)
{
    *directory = nullptr;
    char* found = nullptr;
    int status = findExecutable(name, &found);
    if (status == 0 && found)
        status = directoryOf(found, directory);
    launcherFree(found);
    return status;
}

bool isRegularFile(const char* path)
{
    return platformIsRegularFile(path);
}

int exportEnvironment(const char* name, const char* value)
{
    // The environment keeps the entry itself, so it is never freed. Each
    // block starts with a link to the one exported before it, so that the
    // entries stay reachable from here even after the environment drops them.
    std::size_t nameLength = std::strlen(name), valueLength = std::strlen(value);
    std::size_t linkSize = sizeof(void*);
    char* block = static_cast<char*>(launcherAlloc(linkSize + nameLength + valueLength + 2));
    if (!block)
        return STATUS_NO_MEMORY;
    std::memcpy(block, &exportedEntries, linkSize);
    exportedEntries = block;
    char* entry = block + linkSize;
    std::memcpy(entry, name, nameLength);
    entry[nameLength] = '=';
    std::memcpy(entry + nameLength + 1, value, valueLength + 1);
    return platformPutEnv(entry);
}

int resolveLauncherState(const char* argument0, const char* image)
{
    const char* named = image && platformImageNamesLauncher() ? image : argument0;
    int status = programNameFromPath(named, &launcherState.programName);
    // Without argument 0 (the system may give the empty text in its place)
    // and without an image that names the launcher, nothing says which
    // command this is.
    if (status == 0 && (!named || !*named))
        status = STATUS_NO_TARGET;
    if (status == 0)
        status = resolveCmdDirectory(argument0, image);
    if (status == 0)
        status = resolveTargetDirectory();
    const char* root = std::getenv("KORVUNDIR");
    if (status == 0)
        status = resolveInterpreterDirectory(root);
    if (status == 0)
        status = readProductVariant(launcherState.interpreterDirectory, &launcherState.productVariant);
    if (status == 0)
        status = resolveLibraryDirectories(root);
    return status;
}
