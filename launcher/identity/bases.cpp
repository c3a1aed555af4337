#include "launcher/identity/bases.h"

#include "launch/alloc.h"
#include "launch/strings.h"
#include "platform/platform.h"

#include <QtGlobal>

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
    char* path = nullptr;
    if (buildFilePath(&path, deliveryMarkName, nullptr, interpreterDirectory) != 0)
        return 1;
    // Only the first four bytes of the first line count. The mark is read
    // only when it is a regular file, and opening it never waits (a FIFO).
    char start[4];
    *variant = platformReadFileStart(path, start, sizeof start) == static_cast<int>(sizeof start) &&
                       std::memcmp(start, "M+VQ", sizeof start) == 0
                   ? 1
                   : 0;
    launcherFree(path);
    return 0;
}
