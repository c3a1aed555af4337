// ASCII-only text helpers: the launcher's letter-case rules never depend on
// the locale.
#pragma once

#include <cstddef>
#include <cstring>

inline char asciiUpper(char c)
{
    // Only 'a' to 'z' change; every other byte, those above 127 included, comes back as it was.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline bool asciiEqualNoCase(const char* a, const char* b, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        if (asciiUpper(a[i]) != asciiUpper(b[i]))
            return false;
    return true;
}

inline bool endsWithNoCase(const char* text, const char* suffix)
{
    std::size_t length = std::strlen(text), suffixLength = std::strlen(suffix);
    // The length check comes first, so the pointer into text never lands before its start.
    return length >= suffixLength && asciiEqualNoCase(text + length - suffixLength, suffix, suffixLength);
}
