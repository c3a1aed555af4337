// ArgVector: a growable list of heap strings that ends in a null slot, held
// through an owning handle that is null until the first item is appended.
// Every operation returns Status::Ok, or Status::NoMemory when memory ran out.
#pragma once

#include "base/status.h"

#include <cstdint>
#include <memory>

struct ArgVector {
    std::int32_t count; // number of items, 1 or more
    char** items;       // exactly count + 1 slots, the last one null
};

struct ArgVectorFree {
    void operator()(ArgVector* vector) const;
};

using OwnedArgVector = std::unique_ptr<ArgVector, ArgVectorFree>;

// Appends a copy of text; creates the vector when the handle is empty. An
// absent text changes nothing. After a failure the vector keeps its earlier
// items and count (a vector that could not be created leaves the handle empty).
Status argVectorAppend(OwnedArgVector& handle, const char* text);

// Appends copies of every item of source, in order; stops at the first
// failure, keeping what was appended. An absent source changes nothing.
Status argVectorAppendAll(OwnedArgVector& handle, const ArgVector* source);

// A separator that begins with a space starts a new item; any other
// separator, an absent one included, joins separator and text onto the last
// item. An empty handle always gets a new item.
Status argVectorAddOrExtend(OwnedArgVector& handle, const char* text, const char* separator);
