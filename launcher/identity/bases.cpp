#include "launcher/identity/bases.h"

#include "launch/alloc.h"
#include "platform/platform.h"

#include <QtGlobal>

#include <cstdio>
#include <cstring>

namespace {

const char* const shortProductNames[shortProductNameCount] = {
    QT_TRANSLATE_NOOP("ZEVOIdent", "Korvun"),
    QT_TRANSLATE_NOOP("ZEVOIdent", "M+VQ"),
    QT_TRANSLATE_NOOP("ZEVOIdent", "M+Linux"),
};

const char deliveryMarkName[] = "delivery.mark";

} // namespace

const char* shortProductName(int variant)
{
    return shortProductNames[variant];
}

int readProductVariant(const char* interpreterDirectory, int* variant)
{
    std::size_t directoryLength = std::strlen(interpreterDirectory);
    char* path = static_cast<char*>(launcherAlloc(directoryLength + sizeof deliveryMarkName + 1));
    if (!path)
        return 1;
    std::memcpy(path, interpreterDirectory, directoryLength);
    path[directoryLength] = platformDirSeparator();
    std::memcpy(path + directoryLength + 1, deliveryMarkName, sizeof deliveryMarkName);

    *variant = 0;
    if (std::FILE* file = std::fopen(path, "r")) {
        // Only the first four bytes of the first line count; the rest of a
        // long line stays unread.
        char line[1024];
        if (std::fgets(line, sizeof line, file) && std::strncmp(line, "M+VQ", 4) == 0)
            *variant = 1;
        std::fclose(file);
    }
    launcherFree(path);
    return 0;
}
