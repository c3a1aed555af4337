// The launch plan: the suite's interpreter running the script named after
// the launcher, or, without an interpreter, the fallback program NAME_org.
#pragma once

#include "launch/argvector.h"

// Builds the child's argument vector from the leading items and copies of
// userArguments (may be null) and runs it. Returns 1 when memory ran out
// before the child could be run, otherwise the child run's status;
// *deathSignal becomes N when the child died by signal N.
int runLaunchPlan(const ArgVector* userArguments, int* deathSignal);
