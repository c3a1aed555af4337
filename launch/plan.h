// The launch plan: the suite's interpreter running the script named after
// the launcher, or, without an interpreter, the fallback program NAME_org.
#pragma once

#include "base/status.h"
#include "launch/installation.h"
#include "launch/run_options.h"
#include "messages/writer.h"

// Builds the child's argument vector from the leading items and copies of
// the user arguments and runs it. Returns Status::NoMemory when memory ran
// out before the child could be run, otherwise the child run's status.
Status runLaunchPlan(const Installation& where, const RunOptions& how, MessageWriter& say);
