// What the argument scan found on the command line.
#pragma once

#include "base/argvector.h"
#include "base/process_arguments.h"

struct RunOptions {
    bool verbose = false;
    bool dryRun = false;
    OwnedArgVector userArguments;  // every argument but "-##" ones, options included
    ProcessArguments process = {}; // the original vector, for the raw command line
};
