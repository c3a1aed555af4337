#include "launcher/catalog_directory.h"

#include "base/layout.h"
#include "platform/platform.h"

#include <cstring>

CatalogPlacesEnd catalogPlaces(const char* root, OwnedString& directory, OwnedString& helper)
{
    // The paths are worked on as the bytes the environment holds: a directory
    // whose name is not valid in the locale's encoding is still found.
    if (!root || !*root)
        return CatalogPlacesEnd::NoRoot;
    const PathRules rules = platformPathRules();
    Status status = stringDuplicate(directory, root);
    if (status == Status::Ok)
        status = stringAppendPath(directory, layout::libDirectory, rules);
    if (status == Status::Ok)
        status = stringAppendPath(directory, layout::localeDirectory, rules);
    if (status != Status::Ok)
        return CatalogPlacesEnd::NoMemory;
    if (!platformIsDirectory(directory.get()))
        return CatalogPlacesEnd::NoDirectory;
    // The helper lies beside the catalogs: <root>/lib/tools instead of
    // <root>/lib/locale, put together in one allocation.
    const std::size_t libLength = std::strlen(directory.get()) - std::strlen(layout::localeDirectory);
    const std::size_t toolsLength = std::strlen(layout::toolsDirectory);
    const std::size_t nameLength = std::strlen(layout::catalogHelperName);
    const char* suffix = platformExecutableSuffix();
    helper.reset(static_cast<char*>(launcherAlloc(libLength + toolsLength + 1 + nameLength + std::strlen(suffix) + 1)));
    if (!helper)
        return CatalogPlacesEnd::NoMemory;
    char* out = helper.get();
    std::memcpy(out, directory.get(), libLength);
    out += libLength;
    std::memcpy(out, layout::toolsDirectory, toolsLength);
    out += toolsLength;
    *out++ = rules.separator;
    std::memcpy(out, layout::catalogHelperName, nameLength);
    std::strcpy(out + nameLength, suffix);
    return CatalogPlacesEnd::Found;
}
