// POSIX path rules: one separator, one root, and PATH entries read as the
// shell reads them.
#include "platform/paths.h"

#include "base/strings.h"

#include <cstdlib>

char platformDirSeparator()
{
    return '/';
}

char platformPathListSeparator()
{
    return ':';
}

const char* platformExecutableSuffix()
{
    return "";
}

bool platformIsDirSeparator(char c)
{
    return c == '/';
}

std::size_t platformRootLength(const char* path)
{
    return path[0] == '/' ? 1 : 0;
}

PathRules platformPathRules()
{
    return {platformDirSeparator(), platformIsDirSeparator, platformRootLength};
}

Status platformPathEntry(const char* entry, std::size_t length, OwnedString& directory)
{
    if (length == 0)
        return stringDuplicate(directory, ".");
    // HOME is read only for an entry that asks for it: the search reads
    // every entry, and each getenv walks the whole environment.
    const char* home = entry[0] == '~' && (length == 1 || entry[1] == '/') ? std::getenv("HOME") : nullptr;
    if (home && *home) {
        Status status = stringDuplicate(directory, home);
        if (status != Status::Ok || length == 1)
            return status;
        OwnedString rest;
        status = stringCopy(rest, entry + 1, length - 1);
        if (status == Status::Ok)
            status = stringAppend(directory, rest.get(), "");
        return status;
    }
    return stringCopy(directory, entry, length);
}

bool platformIsFullPath(const char* path)
{
    return path[0] == '/';
}

bool platformTrailingListSeparatorAddsEntry()
{
    return true;
}

bool platformSearchesCurrentDirectory(const char*)
{
    return false;
}
