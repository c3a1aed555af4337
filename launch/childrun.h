// The run of the child: command line, verbose echo, dry run, start, wait;
// and the one report of how a launch ended.
#pragma once

#include "base/argvector.h"
#include "launch/launch_outcome.h"
#include "launch/run_options.h"
#include "messages/writer.h"
#include "platform/platform.h"

// Runs the vector's child; the outcome keeps the vector (and the
// interpreter that was looked for, when the vector runs the fallback program
// in its place; null otherwise) for the report. leadingCount items form the
// quoted prefix of the command line. Ends as the child ended, with
// Status::Ok after a dry run, or with why the child did not run. Writes
// nothing but the verbose echo.
LaunchOutcome runChild(OwnedArgVector vector, int leadingCount, OwnedString missingInterpreter, const RunOptions& how,
                       MessageWriter& say);

// Reports how a launch ended, once, after it: the launcher's own failure
// with its error line; a child that could not be run, with why; a child that
// ended with a failing status (exitStatus, the outcome's exit status), as
// the run's options say. A child's success, a dry run and a death by a quiet
// signal say nothing.
void reportOutcome(const LaunchOutcome& outcome, std::int32_t exitStatus, bool verbose, MessageWriter& say);
