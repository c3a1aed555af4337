/*
 * Turns a path's slashes into the platform separator, then asks the platform for its short form
 * and keeps the converted text when none fits.
 */
#include "launch/paths.h"

#include "base/strings.h"
#include "platform/platform.h"

#include <cstdint>

namespace {

constexpr std::uint32_t conversionBufferSize = 4096;

} // namespace

Status convertSeparatorsAndShorten(const char* path, OwnedString& converted)
{
    OwnedString separated;
    if (stringDuplicate(separated, path) != Status::Ok)
        return Status::NoMemory;
    for (char* p = separated.get(); *p; ++p)
        if (*p == '/')
            *p = platformDirSeparator();
    char buffer[conversionBufferSize];
    // The returned length decides the result below: 0 means no short form, and 4096 or more means
    // it did not fit the buffer.
    std::uint32_t length = platformShortPath(separated.get(), buffer, conversionBufferSize);
    // No short form, or one that does not fit the buffer: keep the
    // separator-converted text.
    if (length == 0 || length >= conversionBufferSize) {
        converted = std::move(separated);
        return Status::Ok;
    }
    separated.reset();
    return stringCopy(converted, buffer, length);
}
