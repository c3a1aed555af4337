// Every export for the script, in one step once nothing is read any more.
#pragma once

#include "base/status.h"
#include "launch/installation.h"
#include "launch/run_options.h"

// Exports ORLTGT when it was derived, ORLEMSTUDIO_VERBOSE=on when verbose,
// and ORLEMBIN, stopping at the first that fails with its status:
// Status::NoMemory when the entry could not be made, NoEnvironmentSpace when
// the environment refused it.
Status exportForScript(const Installation& where, const RunOptions& how);
