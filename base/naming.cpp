/*
 * Applies the naming rule by lengths, never by copies: programNameLength drops one trailing ".exe"
 * in any ASCII letter case, and scriptStemLength cuts at the last dot of what remains.
 */
#include "base/naming.h"

#include "base/ascii.h"

#include <cstring>

namespace {

constexpr char executableExtension[] = ".exe";
constexpr std::size_t executableExtensionLength = sizeof executableExtension - 1;

} // namespace

std::size_t programNameLength(const char* fileName, std::size_t length)
{
    if (length >= executableExtensionLength &&
        asciiEqualNoCase(fileName + length - executableExtensionLength, executableExtension,
                         executableExtensionLength))
        return length - executableExtensionLength;
    return length;
}

std::size_t scriptStemLength(const char* programName, std::size_t length)
{
    // Scans back from the end, so "a.b.c" gives 3; a name without a dot gives its full length.
    for (std::size_t i = length; i > 0; --i)
        if (programName[i - 1] == '.')
            return i - 1;
    return length;
}
