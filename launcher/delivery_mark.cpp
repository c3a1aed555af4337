#include "launcher/delivery_mark.h"

#include "base/strings.h"
#include "platform/platform.h"

#include <cstring>

Status readProductVariant(const char* interpreterDirectory, int& variant)
{
    OwnedString path;
    if (buildFilePath(path, "delivery.mark", nullptr, interpreterDirectory, platformPathRules()) != Status::Ok)
        return Status::NoMemory;
    // Only the first four bytes of the first line count. The mark is read
    // only when it is a regular file, and opening it never waits (a FIFO).
    char start[4];
    variant = platformReadFileStart(path.get(), start, sizeof start) == static_cast<int>(sizeof start) &&
                      std::memcmp(start, "M+VQ", sizeof start) == 0
                  ? 1
                  : 0;
    return Status::Ok;
}
