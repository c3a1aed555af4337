// Matching one argument against one of the launcher's options.
#pragma once

#include "messages/writer.h"

// True when argument equals option or abbreviates it, case-insensitively,
// with at least minLength leading characters (the hyphen counted). The option
// word inside argument ends at endChar. An argument that begins with endChar
// gets the unknown-option warning; an abbreviation shorter than minLength
// gets the ambiguity warning.
bool matchOption(const char* argument, const char* option, char endChar, int minLength, MessageWriter& say);
