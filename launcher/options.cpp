#include "launcher/options.h"

#include "base/ascii.h"

#include <cstdio>

bool matchOption(const char* argument, const char* option, char endChar, int minLength, MessageWriter& say)
{
    if (argument[0] == endChar) {
        say.identityLine(stderr, msgUnknownOption, argument);
        return false;
    }
    int n = 0;
    while (asciiUpper(argument[n]) == asciiUpper(option[n]) && argument[n] != '\0')
        ++n;
    char next = argument[n];
    if (next != endChar && next != '\0')
        return false;
    if (n >= minLength)
        return true;
    say.ambiguousOption(argument, option);
    return false;
}
