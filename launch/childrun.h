// The run of the child: command line, verbose echo, dry run, start, wait,
// and the report of a failing status.
#pragma once

#include "base/argvector.h"
#include "launch/launch_outcome.h"
#include "launch/run_options.h"
#include "messages/writer.h"
#include "platform/platform.h"

// Runs the vector's child and releases the vector, on every path. leadingCount
// items form the quoted prefix of the command line; missingInterpreter names
// the interpreter that was looked for when the vector runs the fallback
// program in its place (null otherwise). Ends as the child ended, with
// Status::Ok after a dry run, or with the launcher's failure (a start that
// failed or was refused is reported here already).
LaunchOutcome runCommand(OwnedArgVector vector, int leadingCount, const char* missingInterpreter, const RunOptions& how,
                     MessageWriter& say);

// runCommand without the release.
LaunchOutcome runAndReport(const ArgVector& vector, int leadingCount, const char* missingInterpreter,
                       const RunOptions& how, MessageWriter& say);

// Starts program with commandLine and waits for it; a child that could not
// be created (with the system's reason) or whose status could not be read is
// reported on standard error.
SpawnOutcome spawnAndWait(const char* program, const char* commandLine, const char* missingInterpreter,
                          MessageWriter& say);
