/*
 * Matches one argument against one option word without regard to case, then takeOption turns the
 * result into the warning it calls for and a yes-or-no answer.
 */
#include "launcher/options.h"

#include "base/ascii.h"

#include <cstdio>

OptionMatch matchOption(const char* argument, const char* option, int minLength)
{
    if (argument[0] == '\0')
        return OptionMatch::Unknown;
    int n = 0;
    while (asciiUpper(argument[n]) == asciiUpper(option[n]) && argument[n] != '\0')
        ++n;
    // The scan stops early on a differing character or on an argument longer than the option, such
    // as "-VERSIONS" against "-VERSION".
    if (argument[n] != '\0')
        return OptionMatch::Differs;
    return n >= minLength ? OptionMatch::Matches : OptionMatch::Ambiguous;
}

bool takeOption(OptionMatch match, const char* argument, const char* option, MessageWriter& say)
{
    if (match == OptionMatch::Unknown)
        say.identityLine(stderr, msgUnknownOption, argument);
    else if (match == OptionMatch::Ambiguous)
        say.ambiguousOption(argument, option);
    return match == OptionMatch::Matches;
}
