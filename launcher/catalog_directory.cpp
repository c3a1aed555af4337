#include "launcher/catalog_directory.h"

#include "base/layout.h"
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
        status = stringAppendPath(directory, layout::libDirectory, rules);
    if (status == Status::Ok)
        status = stringAppendPath(directory, layout::localeDirectory, rules);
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
    const std::size_t libLength = std::strlen(directory.get()) - std::strlen(layout::localeDirectory);
    const std::size_t toolsLength = std::strlen(layout::toolsDirectory);
    const std::size_t nameLength = std::strlen(layout::catalogHelperName);
    const char* suffix = platformExecutableSuffix();
    helper.reset(static_cast<char*>(launcherAlloc(libLength + toolsLength + 1 + nameLength + std::strlen(suffix) + 1)));
    if (!helper)
        return Status::NoMemory;
    char* out = helper.get();
    std::memcpy(out, directory.get(), libLength);
    out += libLength;
    std::memcpy(out, layout::toolsDirectory, toolsLength);
    out += toolsLength;
    *out++ = rules.separator;
    std::memcpy(out, layout::catalogHelperName, nameLength);
    std::strcpy(out + nameLength, suffix);
    return Status::Ok;
}
