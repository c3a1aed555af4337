// The child's command line: the leading items, each quoted so that it
// reaches the child as one argument, then the tail of the launcher's own raw
// command line rewritten token by token.
#pragma once

#include <cstddef>

// Builds from the raw command line of this process (platform layer).
// Returns 0, or 1 when memory ran out (the slot is then left empty).
int buildChildCommandLine(const char* const* leadingItems, int leadingCount, char** result);

// The same from a given raw command line. capacity, when given, receives the
// buffer capacity that the growth rule reached (2048, then steps of 1024).
int buildChildCommandLineFrom(const char* rawCommandLine, const char* const* leadingItems, int leadingCount,
                              char** result, std::size_t* capacity = nullptr);
