// Heap strings held in slots: a slot is a char* that is null until a string
// is put into it. Every operation returns 0, or 1 when memory ran out.
#pragma once

// Puts a heap copy of text into the slot, whatever it held; text must be
// present. On failure the slot is left empty.
int stringDuplicate(char** slot, const char* text);

// Copies text into an empty slot (the separator is then ignored), or grows the
// slot's string to string + separator + text. An absent text changes nothing;
// an absent separator joins directly. On failure the old string is released
// and the slot is left empty.
int stringAppend(char** slot, const char* text, const char* separator);

// Appends a separator and part to the path in the slot, with exactly one
// separator between them: trailing separators of the path go first, down to
// its root ("/", "C:\"), which keeps its own.
int stringAppendPath(char** slot, const char* part);

// Appends "directory<sep>name" (or the name alone when directory is absent)
// to what the slot holds, one separator between directory and name whatever
// the directory ends in, and puts extension in place of the name's own one:
// when the name holds a dot, the string is cut at its last dot first. An
// absent extension leaves the name as it is.
int buildFilePath(char** slot, const char* name, const char* extension, const char* directory);
