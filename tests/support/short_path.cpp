/*
 * Returns the path unchanged when the platform yields no length or one that does not fit the
 * buffer.
 */
#include "support/short_path.h"

#include "platform/platform.h"

std::string shortForm(const std::string& path)
{
    char buffer[4096];
    std::uint32_t length = platformShortPath(path.c_str(), buffer, sizeof buffer);
    return length > 0 && length < sizeof buffer ? std::string(buffer, length) : path;
}
