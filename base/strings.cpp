/*
 * Builds heap strings in OwnedString slots: stringCopy and stringDuplicate make new ones, and
 * stringAppend, stringAppendPath and buildFilePath extend one through growBy, the only place that
 * reallocates. buildFilePath composes directory and name in a slot of its own before joining it to
 * the caller's, then replaces the extension.
 */
#include "base/strings.h"

#include <cstring>

namespace {

// Grows the slot's string by the given parts; on failure the old string is
// released and the slot emptied, so a half-built path never survives.
Status growBy(OwnedString& slot, const char* first, const char* second)
{
    // The slot must hold a string and second must be present; a null first counts as empty.
    std::size_t length = std::strlen(slot.get());
    std::size_t firstLength = first ? std::strlen(first) : 0;
    std::size_t secondLength = std::strlen(second);
    char* grown = static_cast<char*>(launcherRealloc(slot.get(), length + firstLength + secondLength + 1));
    if (!grown) {
        slot.reset();
        return Status::NoMemory;
    }
    (void)slot.release();
    slot.reset(grown);
    if (firstLength > 0)
        std::memcpy(grown + length, first, firstLength);
    std::memcpy(grown + length + firstLength, second, secondLength + 1);
    return Status::Ok;
}

} // namespace

Status stringCopy(OwnedString& slot, const char* text, std::size_t length)
{
    slot.reset(static_cast<char*>(launcherAlloc(length + 1)));
    if (!slot)
        return Status::NoMemory;
    std::memcpy(slot.get(), text, length);
    slot.get()[length] = '\0';
    return Status::Ok;
}

Status stringDuplicate(OwnedString& slot, const char* text)
{
    return stringCopy(slot, text, std::strlen(text));
}

Status stringAppend(OwnedString& slot, const char* text, const char* separator)
{
    if (!text)
        return Status::Ok;
    if (!slot)
        return stringDuplicate(slot, text);
    return growBy(slot, separator, text);
}

Status stringAppendPath(OwnedString& slot, const char* part, const PathRules& rules)
{
    char* path = slot.get();
    std::size_t length = std::strlen(path), root = rules.rootLength(path);
    while (length > root && rules.isSeparator(path[length - 1]))
        --length;
    // Trailing separators are cut in place before growing, so "dir//" with part "x" becomes
    // "dir/x"; a root such as "/" keeps its separator and gets no second one.
    path[length] = '\0';
    const char separator[2] = {rules.separator, '\0'};
    bool endsInSeparator = length > 0 && rules.isSeparator(path[length - 1]);
    return growBy(slot, endsInSeparator ? "" : separator, part ? part : "");
}

Status buildFilePath(OwnedString& slot, const char* name, const char* extension, const char* directory,
                     const PathRules& rules)
{
    Status status;
    if (directory) {
        // The directory is composed on its own first, so that a slot that
        // already holds text keeps it as it was.
        OwnedString path;
        status = stringDuplicate(path, directory);
        if (status == Status::Ok)
            status = stringAppendPath(path, name, rules);
        if (status == Status::Ok)
            status = stringAppend(slot, path.get(), "");
        else
            slot.reset();
    } else {
        status = stringAppend(slot, name, "");
    }
    if (status != Status::Ok || !extension)
        return status;
    // The name is at the end of the slot and holds a dot, so the last dot of the slot is the
    // name's: "my.tool" becomes "my" before ".pl" is added.
    if (name && std::strchr(name, '.'))
        *std::strrchr(slot.get(), '.') = '\0';
    return growBy(slot, nullptr, extension);
}
