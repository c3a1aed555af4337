/*
 * Builds and grows ArgVector through launcherAlloc. createVector makes the first item,
 * argVectorAppend resizes the item array by one slot per item, and argVectorAddOrExtend either
 * appends or joins text onto the last item through stringAppend. Each step hands memory to the
 * vector only after its allocations succeeded, so a failure keeps the earlier items and the null
 * end slot.
 */
#include "base/argvector.h"

#include "base/alloc.h"
#include "base/strings.h"

namespace {

Status createVector(OwnedArgVector& handle, const char* text)
{
    // The struct, its two-slot array and the first copy stay owned by their own holders until all
    // three exist; an early return frees whichever were made.
    std::unique_ptr<ArgVector, ModuleFree> vector(static_cast<ArgVector*>(launcherAlloc(sizeof(ArgVector))));
    if (!vector)
        return Status::NoMemory;
    std::unique_ptr<char*, ModuleFree> items(static_cast<char**>(launcherAlloc(2 * sizeof(char*))));
    OwnedString first;
    if (!items || stringDuplicate(first, text) != Status::Ok)
        return Status::NoMemory;
    vector->items = items.release();
    vector->items[0] = first.release();
    vector->items[1] = nullptr;
    vector->count = 1;
    handle.reset(vector.release());
    return Status::Ok;
}

} // namespace

void ArgVectorFree::operator()(ArgVector* vector) const
{
    for (std::int32_t i = 0; i < vector->count; ++i)
        launcherFree(vector->items[i]);
    launcherFree(vector->items);
    launcherFree(vector);
}

Status argVectorAppend(OwnedArgVector& handle, const char* text)
{
    if (!text)
        return Status::Ok;
    if (!handle)
        return createVector(handle, text);
    ArgVector* vector = handle.get();
    // The array has no spare room: one more slot for every item.
    char** items = static_cast<char**>(
        launcherRealloc(vector->items, (static_cast<std::size_t>(vector->count) + 2) * sizeof(char*)));
    if (!items)
        return Status::NoMemory;
    vector->items = items;
    // On success the new item goes into the old null slot at items[count], and this slot becomes
    // the end; on a failed copy items[count] is still null.
    items[vector->count + 1] = nullptr;
    OwnedString copy;
    if (stringDuplicate(copy, text) != Status::Ok)
        return Status::NoMemory; // the vector still ends in its null slot
    items[vector->count] = copy.release();
    ++vector->count;
    return Status::Ok;
}

Status argVectorAppendAll(OwnedArgVector& handle, const ArgVector* source)
{
    if (!source)
        return Status::Ok;
    for (std::int32_t i = 0; i < source->count; ++i) {
        Status status = argVectorAppend(handle, source->items[i]);
        if (status != Status::Ok)
            return status;
    }
    return Status::Ok;
}

Status argVectorAddOrExtend(OwnedArgVector& handle, const char* text, const char* separator)
{
    if (!handle || (separator && separator[0] == ' '))
        return argVectorAppend(handle, text);
    ArgVector* vector = handle.get();
    // The last item is moved out and its slot nulled first, because stringAppend frees the string
    // on failure; otherwise the vector would keep a freed pointer.
    OwnedString last(vector->items[vector->count - 1]);
    vector->items[vector->count - 1] = nullptr;
    Status status = stringAppend(last, text, separator);
    if (status != Status::Ok) {
        // The last item was released with its failed resize; drop its slot so
        // that every item the vector counts is a string.
        if (--vector->count == 0)
            handle.reset();
        return status;
    }
    vector->items[vector->count - 1] = last.release();
    return Status::Ok;
}
