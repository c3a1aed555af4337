// Heap strings held in slots: a slot is an OwnedString that is null until a
// string is put into it. Every operation returns Status::Ok, or
// Status::NoMemory when memory ran out.
#pragma once

#include "base/alloc.h"
#include "base/path_rules.h"
#include "base/status.h"

#include <cstddef>

// Puts a heap copy of the first length bytes of text, and a NUL, into the
// slot, whatever it held. On failure the slot is left empty.
Status stringCopy(OwnedString& slot, const char* text, std::size_t length);

// Puts a heap copy of text into the slot, whatever it held; text must be
// present. On failure the slot is left empty.
Status stringDuplicate(OwnedString& slot, const char* text);

// Copies text into an empty slot (the separator is then ignored), or grows the
// slot's string to string + separator + text. An absent text changes nothing;
// an absent separator joins directly. On failure the old string is released
// and the slot is left empty.
Status stringAppend(OwnedString& slot, const char* text, const char* separator);

// Appends a separator and part to the path in the slot, with exactly one
// separator between them: trailing separators of the path go first, down to
// its root ("/", "C:\"), which keeps its own.
Status stringAppendPath(OwnedString& slot, const char* part, const PathRules& rules);

// Appends "directory<separator>name" (or the name alone when directory is
// absent) to what the slot holds, one separator between directory and name
// whatever the directory ends in, and puts extension in place of the name's
// own one: when the name holds a dot, the string is cut at its last dot
// first. An absent extension leaves the name as it is.
Status buildFilePath(OwnedString& slot, const char* name, const char* extension, const char* directory,
                     const PathRules& rules);
