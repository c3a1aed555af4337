// The runtime's environment.
#pragma once

#include "base/alloc.h"

// Hands the entry "NAME=value" to the runtime's environment, which keeps it
// (or its own copy) for the rest of the run. Returns 0 on success.
int platformPutEnv(OwnedString entry);
