// The runtime's environment.
#pragma once

#include "base/alloc.h"

// Hands the entry "NAME=value" to the runtime's environment, which keeps it
// (or its own copy) for the rest of the run. Returns 0 on success.
int platformPutEnv(OwnedString entry);

// The environment's choice of the messages' language where the system's own
// locale would not follow it: on Windows the first of LC_ALL, LC_MESSAGES
// and LANG that is set and not empty (gettext's order, as programs built on
// gettext take it there), null when none is, and the user's locale decides.
// Always null on POSIX, where the system locale is read from these
// variables (and LANGUAGE) already.
const char* platformMessageLocaleVariable();
