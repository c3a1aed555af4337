// The launch plan: the suite's interpreter running the script named after
// the launcher, or, without an interpreter, the fallback program NAME_org.
#pragma once

#include "launch/installation.h"
#include "launch/launch_outcome.h"
#include "launch/run_options.h"
#include "messages/writer.h"

// Builds the child's argument vector from the leading items and copies of
// the user arguments and runs it. Ends with Status::NoMemory when memory ran
// out before the child could be run, with the path the system refused for
// its length, otherwise as the child run ended. Writes nothing but the
// verbose echo: the outcome is reported after the run.
LaunchOutcome runLaunchPlan(const Installation& where, const RunOptions& how, MessageWriter& say);
