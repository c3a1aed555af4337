#include "launcher/catalog_directory.h"

#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Appends a separator and part, with exactly one separator between them
// whatever the path ends in; a root ("/", "C:\") keeps its own.
void appendPathPart(QByteArray& path, const char* part)
{
    qsizetype root = static_cast<qsizetype>(platformRootLength(path.constData()));
    while (path.size() > root && platformIsDirSeparator(path.back()))
        path.chop(1);
    if (path.isEmpty() || !platformIsDirSeparator(path.back()))
        path += platformDirSeparator();
    path += part;
}

} // namespace

QByteArray catalogDirectory()
{
    // The path is worked on as the bytes the environment holds: a directory
    // whose name is not valid in the locale's encoding is still found.
    QByteArray directory = qgetenv("KORVUNDIR");
    if (directory.isEmpty()) {
        std::fputs("Fatal Error: please setup KORVUNDIR environment variable.\n", stderr);
        std::exit(1);
    }
    appendPathPart(directory, "lib");
    appendPathPart(directory, "locale");
    if (!platformIsDirectory(directory.constData())) {
        std::fputs("Fatal Error: directory doesn't exist '", stderr);
        platformWriteText(stderr, directory.constData());
        std::fputs("'\n", stderr);
        std::exit(1);
    }
    return directory;
}

bool readWholeFile(const char* path, QByteArray& data)
{
    data.resize(4096);
    for (;;) {
        int count = platformReadFileStart(path, data.data(), static_cast<int>(data.size()));
        if (count < 0)
            return false;
        if (count < data.size()) {
            data.truncate(count);
            return true;
        }
        data.resize(data.size() * 2);
    }
}
