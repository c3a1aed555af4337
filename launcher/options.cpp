#include "launcher/options.h"

#include "launcher/identity/lines.h"
#include "launcher/state.h"

#include <cstdio>

namespace {

char foldLetter(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

int matchOption(const char* argument, const char* option, char endChar, int minLength)
{
    if (argument[0] == endChar) {
        writeIdentityLine(stderr, msgUnknownOption, argument);
        return 0;
    }
    int n = 0;
    while (foldLetter(argument[n]) == foldLetter(option[n]) && argument[n] != '\0')
        ++n;
    char next = argument[n];
    if (next != endChar && next != '\0')
        return 0;
    if (n >= minLength)
        return 1;
    if (!launcherState.ambiguityReported)
        writeIdentityLine(stderr, msgAmbiguousOption, argument, option);
    else
        writeBareText(stderr, msgAmbiguousContinuation, option);
    launcherState.ambiguityReported = 1;
    return 0;
}
