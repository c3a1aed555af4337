#include "launcher/catalog_directory.h"

#include "messages/catalog_protocol.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

Status catalogPlaces(OwnedString& directory, OwnedString& helper)
{
    // The paths are worked on as the bytes the environment holds: a directory
    // whose name is not valid in the locale's encoding is still found.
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
    // The helper lies beside the catalogs: <root>/lib/tools instead of
    // <root>/lib/locale, put together in one allocation.
    const std::size_t libLength = std::strlen(directory.get()) - std::strlen("locale");
    const char* suffix = platformExecutableSuffix();
    const std::size_t nameLength = std::strlen(catalogHelperName);
    helper.reset(static_cast<char*>(launcherAlloc(libLength + 6 + nameLength + std::strlen(suffix) + 1)));
    if (!helper)
        return Status::NoMemory;
    char* out = helper.get();
    std::memcpy(out, directory.get(), libLength);
    out += libLength;
    std::memcpy(out, "tools", 5);
    out[5] = rules.separator;
    std::memcpy(out + 6, catalogHelperName, nameLength);
    std::strcpy(out + 6 + nameLength, suffix);
    return Status::Ok;
}
