#include "launcher/discovery.h"

#include "launch/alloc.h"
#include "launch/strings.h"
#include "launcher/identity/bases.h"
#include "launcher/identity/status.h"
#include "launcher/state.h"
#include "platform/platform.h"

#include <QFileInfo>

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint32_t conversionBufferSize = 4096;
char conversionBuffer[conversionBufferSize];

// The newest exported environment entry; each links to the one before.
char* exportedEntries = nullptr;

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

int heapCopy(const char* text, std::size_t length, char** copy)
{
    *copy = static_cast<char*>(launcherAlloc(length + 1));
    if (!*copy)
        return STATUS_NO_MEMORY;
    std::memcpy(*copy, text, length);
    (*copy)[length] = '\0';
    return 0;
}

int directoryOf(const QFileInfo& info, char** directory)
{
    return shortPathConversion(info.absolutePath().toLocal8Bit().constData(), directory);
}

// Joins the entry, the separator, the name and, unless the name already
// ends in it, the executable suffix.
QByteArray pathCandidate(const char* entry, std::size_t entryLength, const char* name)
{
    const char* suffix = platformExecutableSuffix();
    QByteArray candidate(entry, static_cast<qsizetype>(entryLength));
    candidate += platformDirSeparator();
    candidate += name;
    if (!endsWithNoCase(name, suffix))
        candidate += suffix;
    return candidate;
}

bool isExecutableFile(const QByteArray& path)
{
    QFileInfo info(QString::fromLocal8Bit(path));
    return info.exists() && info.isFile() && info.isExecutable();
}

// <root>, a separator, then the parts joined by the platform separator.
int belowRoot(const char* root, const char* rootSeparator, const char* const* parts, char** path)
{
    const char separator[2] = {platformDirSeparator(), '\0'};
    int status = stringAppend(path, root, "");
    for (int i = 0; status == 0 && parts[i]; ++i)
        status = stringAppend(path, parts[i], i == 0 ? rootSeparator : separator);
    return status;
}

int resolveTargetDirectory()
{
    if (const char* given = std::getenv("ORLTGT"))
        return shortPathConversion(given, &launcherState.targetDirectory);
    if (!launcherState.cmdDirectory)
        return STATUS_NO_TARGET;
    char** target = &launcherState.targetDirectory;
    if (stringDuplicate(target, launcherState.cmdDirectory) != 0)
        return STATUS_NO_MEMORY;
    const char* component = fileNameComponent(*target);
    if (std::strlen(component) != 3 || !asciiEqualNoCase(component, "cmd", 3))
        return 0;
    (*target)[std::strlen(*target) - 4] = '\0';
    return exportEnvironment("ORLTGT", *target) == 0 ? 0 : STATUS_NO_ENVIRONMENT_SPACE;
}

int resolveInterpreterDirectory(const char* root)
{
    char** directory = &launcherState.interpreterDirectory;
    if (const char* given = std::getenv("ORLEMBIN"))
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
    status = belowRoot(root, "/", parts, &built);
    if (status == 0)
        status = shortPathConversion(built, directory);
    launcherFree(built);
    return status;
}

int resolveLibraryDirectories(const char* root)
{
    const char separator[2] = {platformDirSeparator(), '\0'};
    const char* const scripts[] = {"lib", "scripts", nullptr};
    const char* const perl[] = {"lib", "perl", nullptr};
    int status = belowRoot(root, separator, scripts, &launcherState.scriptsDirectory);
    if (status != 0)
        return status;
    char* perlDirectory = nullptr;
    status = belowRoot(root, separator, perl, &perlDirectory);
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
        if (*p == '\\' || *p == '/')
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

int findExecutableDirectory(const char* name, char** directory)
{
    *directory = nullptr;
    QFileInfo asGiven(QString::fromLocal8Bit(name));
    if (*name && asGiven.exists())
        return directoryOf(asGiven, directory);

    const char* path = std::getenv("PATH");
    if (!path || !*path)
        return 0;
    const char listSeparator = platformPathListSeparator();
    // Entries are taken verbatim, an empty one included; a trailing
    // separator adds no entry.
    for (const char* entry = path; *entry;) {
        const char* end = std::strchr(entry, listSeparator);
        std::size_t length = end ? static_cast<std::size_t>(end - entry) : std::strlen(entry);
        QByteArray candidate = pathCandidate(entry, length, name);
        if (isExecutableFile(candidate))
            return directoryOf(QFileInfo(QString::fromLocal8Bit(candidate)), directory);
        entry += length + (end ? 1 : 0);
    }
    return 0;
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

int resolveLauncherState(const char* argument0)
{
    int status = programNameFromPath(argument0, &launcherState.programName);
    if (status == 0)
        status = findExecutableDirectory(argument0 ? argument0 : "", &launcherState.cmdDirectory);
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
