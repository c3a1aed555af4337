#include "launcher/delivery_mark.h"

#include "base/strings.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstring>

Status readProductVariant(const char* interpreterDirectory, int& variant)
{
    OwnedString path;
    if (buildFilePath(path, "delivery.mark", nullptr, interpreterDirectory, platformDirSeparator()) != Status::Ok)
        return Status::NoMemory;
    variant = 0;
    if (std::FILE* file = std::fopen(path.get(), "r")) {
        // Only the first four bytes of the first line count; the rest of a
        // long line stays unread.
        char line[1024];
        if (std::fgets(line, sizeof line, file) && std::strncmp(line, "M+VQ", 4) == 0)
            variant = 1;
        std::fclose(file);
    }
    return Status::Ok;
}
