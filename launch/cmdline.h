// The child's command line: the leading items, each quoted so that it
// reaches the child as one argument, then the tail of the launcher's own raw
// command line rewritten token by token.
#pragma once

#include "base/alloc.h"
#include "base/process_arguments.h"
#include "base/status.h"

#include <cstddef>

// Builds from the raw command line of this process (platform layer).
// Status::NoMemory when memory ran out (the slot is then left empty).
Status buildChildCommandLine(const ProcessArguments& process, const char* const* leadingItems, int leadingCount,
                             OwnedString& result);

// The same from a given raw command line. capacity, when given, receives the
// buffer capacity that the growth rule reached (2048, then steps of 1024).
Status buildChildCommandLineFrom(const char* rawCommandLine, const char* const* leadingItems, int leadingCount,
                                 OwnedString& result, std::size_t* capacity = nullptr);
