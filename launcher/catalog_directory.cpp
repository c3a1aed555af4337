#include "launcher/catalog_directory.h"

#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

Status catalogDirectory(OwnedString& directory)
{
    // The path is worked on as the bytes the environment holds: a directory
    // whose name is not valid in the locale's encoding is still found. Plain
    // bytes, not Qt's strings: every suite command passes here, and Qt's
    // code is only paged in for a message.
    const char* root = std::getenv("KORVUNDIR");
    if (!root || !*root) {
        std::fputs("Fatal Error: please setup KORVUNDIR environment variable.\n", stderr);
        std::exit(1);
    }
    const PathRules rules = platformPathRules();
    Status status = stringDuplicate(directory, root);
    if (status == Status::Ok)
        status = stringAppendPath(directory, "lib", rules);
    if (status == Status::Ok)
        status = stringAppendPath(directory, "locale", rules);
    if (status != Status::Ok)
        return status;
    if (!platformIsDirectory(directory.get())) {
        std::fputs("Fatal Error: directory doesn't exist '", stderr);
        platformWriteText(stderr, directory.get());
        std::fputs("'\n", stderr);
        std::exit(1);
    }
    return Status::Ok;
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
