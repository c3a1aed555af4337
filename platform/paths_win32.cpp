// Windows path rules: both separators, drive and UNC roots, and the
// system's own choice of a search in the current directory.
#include "platform/paths.h"

#include "base/strings.h"
#include "platform/wide_text.h"

#include <windows.h>

char platformDirSeparator()
{
    return '\\';
}

char platformPathListSeparator()
{
    return ';';
}

const char* platformExecutableSuffix()
{
    return ".exe";
}

bool platformIsDirSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::size_t platformRootLength(const char* path)
{
    if (platformIsDirSeparator(path[0]) && platformIsDirSeparator(path[1])) {
        // \\server\share\ : the root ends after the share's separator.
        std::size_t i = 2;
        for (int parts = 0; parts < 2 && path[i]; ++parts) {
            while (path[i] && !platformIsDirSeparator(path[i]))
                ++i;
            if (path[i])
                ++i;
        }
        return i;
    }
    if (path[0] && path[1] == ':')
        return platformIsDirSeparator(path[2]) ? 3 : 2;
    return platformIsDirSeparator(path[0]) ? 1 : 0;
}

PathRules platformPathRules()
{
    return {platformDirSeparator(), platformIsDirSeparator, platformRootLength};
}

Status platformPathEntry(const char* entry, std::size_t length, OwnedString& directory)
{
    return stringCopy(directory, entry, length);
}

bool platformIsFullPath(const char* path)
{
    // A drive with its root, or a UNC path; "\tools" lies on the current
    // drive and "C:tools" below that drive's current directory.
    if (path[0] && path[1] == ':')
        return platformIsDirSeparator(path[2]);
    return platformIsDirSeparator(path[0]) && platformIsDirSeparator(path[1]);
}

bool platformTrailingListSeparatorAddsEntry()
{
    return false;
}

bool platformSearchesCurrentDirectory(const char* name)
{
    // Without memory for a long name the system's default holds: it looks.
    WidePath wide(name);
    return !wide || NeedCurrentDirectoryForExePathW(wide.get()) != FALSE;
}
