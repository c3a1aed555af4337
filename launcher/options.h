// Matching one argument against one of the launcher's options.
#pragma once

#include "messages/writer.h"

enum class OptionMatch {
    Matches,
    Differs,
    Unknown,   // the argument begins with the end character (the empty argument)
    Ambiguous, // an abbreviation shorter than the minimum length
};

// How argument compares with option: equal to it or abbreviating it,
// case-insensitively, with at least minLength leading characters (the
// hyphen counted). The whole argument is the option word. Writes nothing.
OptionMatch matchOption(const char* argument, const char* option, int minLength);

// Writes the warning that a match calls for (the unknown-option warning, the
// ambiguity warning) and tells whether the argument is the option.
bool takeOption(OptionMatch match, const char* argument, const char* option, MessageWriter& say);
