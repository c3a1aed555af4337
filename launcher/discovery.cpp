#include "launcher/discovery.h"

#include "base/ascii.h"
#include "base/strings.h"
#include "launch/paths.h"
#include "launcher/delivery_mark.h"
#include "platform/platform.h"

#include <QFileInfo>

#include <cstdlib>
#include <cstring>

namespace {

Status directoryOf(const QFileInfo& info, OwnedString& directory)
{
    return shortPathConversion(info.absolutePath().toLocal8Bit().constData(), directory);
}

// Joins the entry, the separator, the name and, unless the name already
// ends in it, the executable suffix.
Status pathCandidate(const char* entry, std::size_t entryLength, const char* name, OwnedString& candidate)
{
    const char* suffix = platformExecutableSuffix();
    const char separator[2] = {platformDirSeparator(), '\0'};
    Status status = stringCopy(candidate, entry, entryLength);
    if (status == Status::Ok)
        status = stringAppend(candidate, name, separator);
    if (status == Status::Ok && !endsWithNoCase(name, suffix))
        status = stringAppend(candidate, suffix, "");
    return status;
}

bool isExecutableFile(const char* path)
{
    QFileInfo info(QString::fromLocal8Bit(path));
    return info.exists() && info.isFile() && info.isExecutable();
}

// <root>, then each part after a separator: the first one given, the
// platform separator between the others.
Status belowRoot(const char* root, const char* firstSeparator, const char* const* parts, OwnedString& path)
{
    const char separator[2] = {platformDirSeparator(), '\0'};
    Status status = stringDuplicate(path, root);
    for (int i = 0; status == Status::Ok && parts[i]; ++i)
        status = stringAppend(path, parts[i], i == 0 ? firstSeparator : separator);
    return status;
}

Status resolveTargetDirectory(Installation& where)
{
    if (const char* given = std::getenv("ORLTGT"))
        return shortPathConversion(given, where.targetDirectory);
    if (!where.cmdDirectory)
        return Status::NoTarget;
    OwnedString& target = where.targetDirectory;
    if (stringDuplicate(target, where.cmdDirectory.get()) != Status::Ok)
        return Status::NoMemory;
    const char* component = fileNameComponent(target.get());
    if (std::strlen(component) != 3 || !asciiEqualNoCase(component, "cmd", 3))
        return Status::Ok;
    target.get()[std::strlen(target.get()) - 4] = '\0';
    return exportEnvironment("ORLTGT", target.get()) == Status::Ok ? Status::Ok : Status::NoEnvironmentSpace;
}

Status resolveInterpreterDirectory(const char* root, OwnedString& directory)
{
    if (const char* given = std::getenv("ORLEMBIN"))
        return stringDuplicate(directory, given);
    OwnedString name;
    Status status = buildFilePath(name, "Korvunperl", platformExecutableSuffix(), nullptr, platformDirSeparator());
    if (status == Status::Ok)
        status = findExecutableDirectory(name.get(), directory);
    if (status != Status::Ok || directory)
        return status;
    const char* const parts[] = {"bin", "intel", "win32", nullptr};
    OwnedString built;
    status = belowRoot(root, "/", parts, built);
    if (status == Status::Ok)
        status = shortPathConversion(built.get(), directory);
    return status;
}

Status resolveLibraryDirectories(const char* root, Installation& where)
{
    const char separator[2] = {platformDirSeparator(), '\0'};
    const char* const scripts[] = {"lib", "scripts", nullptr};
    const char* const perl[] = {"lib", "perl", nullptr};
    OwnedString scriptsDirectory;
    Status status = belowRoot(root, separator, scripts, scriptsDirectory);
    OwnedString perlDirectory;
    if (status == Status::Ok)
        status = belowRoot(root, separator, perl, perlDirectory);
    OwnedString perlLibDirectory;
    if (status == Status::Ok)
        status = shortPathConversion(perlDirectory.get(), perlLibDirectory);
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
        if (*p == '\\' || *p == '/')
            start = p + 1;
    return start;
}

Status programNameFromPath(const char* argument0, OwnedString& programName)
{
    const char* component = fileNameComponent(argument0 ? argument0 : "");
    std::size_t length = std::strlen(component);
    if (endsWithNoCase(component, ".exe"))
        length -= 4;
    return stringCopy(programName, component, length);
}

Status findExecutableDirectory(const char* name, OwnedString& directory)
{
    directory.reset();
    QFileInfo asGiven(QString::fromLocal8Bit(name));
    if (*name && asGiven.exists())
        return directoryOf(asGiven, directory);

    const char* path = std::getenv("PATH");
    if (!path || !*path)
        return Status::Ok;
    const char listSeparator = platformPathListSeparator();
    // Entries are taken verbatim, an empty one included; a trailing
    // separator adds no entry.
    for (const char* entry = path; *entry;) {
        const char* end = std::strchr(entry, listSeparator);
        std::size_t length = end ? static_cast<std::size_t>(end - entry) : std::strlen(entry);
        OwnedString candidate;
        Status status = pathCandidate(entry, length, name, candidate);
        if (status != Status::Ok)
            return status;
        if (isExecutableFile(candidate.get()))
            return directoryOf(QFileInfo(QString::fromLocal8Bit(candidate.get())), directory);
        entry += length + (end ? 1 : 0);
    }
    return Status::Ok;
}

Status exportEnvironment(const char* name, const char* value)
{
    OwnedString entry;
    Status status = stringDuplicate(entry, name);
    if (status == Status::Ok)
        status = stringAppend(entry, value, "=");
    if (status != Status::Ok)
        return status;
    return platformPutEnv(std::move(entry)) == 0 ? Status::Ok : Status::NoEnvironmentSpace;
}

Status resolveInstallation(const char* argument0, Installation& where)
{
    Status status = programNameFromPath(argument0, where.programName);
    if (status == Status::Ok)
        status = findExecutableDirectory(argument0 ? argument0 : "", where.cmdDirectory);
    if (status == Status::Ok)
        status = resolveTargetDirectory(where);
    const char* root = std::getenv("KORVUNDIR");
    if (status == Status::Ok)
        status = resolveInterpreterDirectory(root, where.interpreterDirectory);
    if (status == Status::Ok)
        status = readProductVariant(where.interpreterDirectory.get(), where.productVariant);
    if (status == Status::Ok)
        status = resolveLibraryDirectories(root, where);
    return status;
}
