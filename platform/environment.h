// The runtime's environment.
#pragma once

#include "base/alloc.h"
#include "base/status.h"

// Hands the entry "NAME=value" (the program's text) to the runtime's
// environment, which keeps it (or its own copy) for the rest of the run.
// Status::NoEnvironmentSpace when the environment refused it, NoMemory when
// it could not be converted for the system (Windows).
Status platformPutEnv(OwnedString entry);

// The value of the variable name in the program's text, or null when it is
// unset: borrowed from the runtime where its text is the program's (POSIX),
// converted into storage from the wide environment where the runtime's 8-bit
// one would be in a code page (Windows). Status::NoMemory when the value
// could not be converted; value is then null.
Status platformGetEnv(const char* name, OwnedString& storage, const char*& value);

// The environment's choice of the messages' language where the system's own
// locale would not follow it: on Windows the first of LC_ALL, LC_MESSAGES
// and LANG that is set and not empty (gettext's order, as programs built on
// gettext take it there), null when none is, and the user's locale decides.
// Always null on POSIX, where the system locale is read from these
// variables (and LANGUAGE) already.
const char* platformMessageLocaleVariable();
