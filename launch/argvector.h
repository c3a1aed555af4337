// ArgVector: a growable list of heap strings that ends in a null slot, held
// through a handle that is null until the first item is appended. Every
// operation returns 0, or 1 when memory ran out.
#pragma once

#include <cstdint>

struct ArgVector {
    std::int32_t count; // number of items, 1 or more
    char** items;       // exactly count + 1 slots, the last one null
};

// Appends a copy of text; creates the vector when the handle is empty. An
// absent text changes nothing. After a failure the vector keeps its earlier
// items and count (a vector that could not be created leaves the handle empty).
int argVectorAppend(ArgVector** handle, const char* text);

// Appends copies of every item of source, in order; stops at the first
// failure, keeping what was appended. An absent source changes nothing.
int argVectorAppendAll(ArgVector** handle, const ArgVector* source);

// A separator that begins with a space starts a new item; any other
// separator, an absent one included, joins separator and text onto the last
// item. An empty handle always gets a new item.
int argVectorAddOrExtend(ArgVector** handle, const char* text, const char* separator);

// Releases the vector and its items and empties the handle.
void argVectorFree(ArgVector** handle);
