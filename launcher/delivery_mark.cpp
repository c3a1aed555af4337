#include "launcher/delivery_mark.h"

#include "base/layout.h"
#include "base/strings.h"
#include "platform/platform.h"

Status readProduct(const char* interpreterDirectory, Product& product)
{
    OwnedString path;
    if (buildFilePath(path, layout::deliveryMarkFile, nullptr, interpreterDirectory, platformPathRules()) !=
        Status::Ok)
        return Status::NoMemory;
    // Only the first bytes of the first line count. The mark is read only
    // when it is a regular file, and opening it never waits (a FIFO).
    char start[longestProductMark];
    int length = platformReadFileStart(path.get(), start, sizeof start);
    product = productOfMark(start, length > 0 ? static_cast<std::size_t>(length) : 0);
    return Status::Ok;
}
