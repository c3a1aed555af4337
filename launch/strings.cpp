/*
 * Builds heap strings held in char* slots through the launcher's allocator by duplicating,
 * appending with a separator, appending a path part, and composing directory, name and extension
 * into a file path. Each routine returns 0 on success and 1 when allocation fails, and growBy then
 * frees the slot's string and nulls the slot.
 */
#include "launch/strings.h"

#include "launch/alloc.h"
#include "platform/platform.h"

#include <cstring>

namespace {

// Grows the slot's string by the given parts; on failure the old string is
// released and the slot emptied, so a half-built path never survives.
int growBy(char** slot, const char* first, const char* second)
{
    std::size_t length = std::strlen(*slot);
    std::size_t firstLength = first ? std::strlen(first) : 0;
    std::size_t secondLength = std::strlen(second);
    // The one byte beyond both parts holds the terminator, which the second copy brings along with
    // second.
    char* grown = static_cast<char*>(launcherRealloc(*slot, length + firstLength + secondLength + 1));
    if (!grown) {
        launcherFree(*slot);
        *slot = nullptr;
        return 1;
    }
    if (firstLength > 0)
        std::memcpy(grown + length, first, firstLength);
    std::memcpy(grown + length + firstLength, second, secondLength + 1);
    *slot = grown;
    return 0;
}

} // namespace

int stringDuplicate(char** slot, const char* text)
{
    std::size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(launcherAlloc(size));
    *slot = copy;
    if (!copy)
        return 1;
    std::memcpy(copy, text, size);
    return 0;
}

int stringAppend(char** slot, const char* text, const char* separator)
{
    if (!text)
        return 0;
    if (!*slot)
        return stringDuplicate(slot, text);
    return growBy(slot, separator, text);
}

int stringAppendPath(char** slot, const char* part)
{
    char* path = *slot;
    std::size_t length = std::strlen(path), root = platformRootLength(path);
    // Trailing separators are trimmed but never into the root, so "/" keeps its separator while
    // "a//" becomes "a" before one separator and the part are added.
    while (length > root && platformIsDirSeparator(path[length - 1]))
        --length;
    path[length] = '\0';
    const char separator[2] = {platformDirSeparator(), '\0'};
    // After trimming, only a bare root can still end in a separator, and then no second one is
    // added.
    bool endsInSeparator = length > 0 && platformIsDirSeparator(path[length - 1]);
    return growBy(slot, endsInSeparator ? "" : separator, part ? part : "");
}

int buildFilePath(char** slot, const char* name, const char* extension, const char* directory)
{
    int status;
    if (directory) {
        // The directory is composed on its own first, so that a slot that
        // already holds text keeps it as it was.
        char* path = nullptr;
        status = stringDuplicate(&path, directory);
        if (status == 0)
            status = stringAppendPath(&path, name);
        if (status == 0) {
            status = stringAppend(slot, path, "");
        } else {
            launcherFree(*slot);
            *slot = nullptr;
        }
        launcherFree(path);
    } else {
        status = stringAppend(slot, name, "");
    }
    if (status != 0 || !extension)
        return status;
    // A name with a dot loses the slot's last dot and what follows before the extension is
    // appended, so name "a.b" leaves the slot ending in "a".
    if (name && std::strchr(name, '.'))
        *std::strrchr(*slot, '.') = '\0';
    return growBy(slot, nullptr, extension);
}
