// The process's own argument vector as the runtime handed it to the entry.
// The launcher never changes it; the POSIX raw command line is rendered from it.
#pragma once

struct ProcessArguments {
    int count;
    const char* const* values;
};
