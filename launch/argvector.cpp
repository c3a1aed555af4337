#include "launch/argvector.h"

#include "launch/alloc.h"
#include "launch/strings.h"

namespace {

int createVector(ArgVector** handle, const char* text)
{
    ArgVector* vector = static_cast<ArgVector*>(launcherAlloc(sizeof(ArgVector)));
    if (!vector)
        return 1;
    vector->items = static_cast<char**>(launcherAlloc(2 * sizeof(char*)));
    if (!vector->items || stringDuplicate(&vector->items[0], text) != 0) {
        launcherFree(vector->items);
        launcherFree(vector);
        return 1;
    }
    vector->items[1] = nullptr;
    vector->count = 1;
    *handle = vector;
    return 0;
}

} // namespace

int argVectorAppend(ArgVector** handle, const char* text)
{
    if (!text)
        return 0;
    if (!*handle)
        return createVector(handle, text);
    ArgVector* vector = *handle;
    // The array has no spare room: one more slot for every item.
    char** items = static_cast<char**>(
        launcherRealloc(vector->items, (static_cast<std::size_t>(vector->count) + 2) * sizeof(char*)));
    if (!items)
        return 1;
    vector->items = items;
    if (stringDuplicate(&items[vector->count], text) != 0)
        return 1; // the slot is null again, so the vector still ends in one
    ++vector->count;
    items[vector->count] = nullptr;
    return 0;
}

int argVectorAppendAll(ArgVector** handle, const ArgVector* source)
{
    if (!source)
        return 0;
    for (std::int32_t i = 0; i < source->count; ++i) {
        int status = argVectorAppend(handle, source->items[i]);
        if (status != 0)
            return status;
    }
    return 0;
}

int argVectorAddOrExtend(ArgVector** handle, const char* text, const char* separator)
{
    if (!*handle || (separator && separator[0] == ' '))
        return argVectorAppend(handle, text);
    ArgVector* vector = *handle;
    int status = stringAppend(&vector->items[vector->count - 1], text, separator);
    if (status != 0) {
        // The last item was released with its failed resize; drop its slot so
        // that every item the vector counts is a string.
        if (--vector->count == 0)
            argVectorFree(handle);
    }
    return status;
}

void argVectorFree(ArgVector** handle)
{
    ArgVector* vector = *handle;
    if (!vector)
        return;
    for (std::int32_t i = 0; i < vector->count; ++i)
        launcherFree(vector->items[i]);
    launcherFree(vector->items);
    launcherFree(vector);
    *handle = nullptr;
}
