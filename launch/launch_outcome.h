// How a launch ended, with what its report needs: the child exited with a
// code or died by a signal, the child could not be run (and why), or the
// launcher ended on its own with a status (Ok when it had nothing to run: a
// dry run) and the system's error behind it. The exit status is derived from
// it once, by the entry, and the report is written once, after the run.
#pragma once

#include "base/alloc.h"
#include "base/argvector.h"
#include "base/status.h"
#include "platform/process.h"

#include <cstdint>

enum class LaunchEnd {
    ChildExited,    // code: the child's exit code
    ChildSignalled, // code: the signal that ended the child
    NoExitCode,     // the child ran, but its status could not be read; systemError says why
    NotCreated,     // the system did not create the child; systemError says why
    LineRefused,    // the child's command line was not handed to the system; check says why
    PathTooLong,    // a file test failed for the length of path alone; nothing was started
    EchoLost,       // a dry run's echo, all it gives, could not be written
    Launcher,       // status and systemError: the launcher's own end
};

struct LaunchOutcome {
    LaunchEnd end = LaunchEnd::Launcher;
    std::int32_t code = 0;
    Status status = Status::Ok;
    SystemError systemError; // the system's error behind the end, if any
    LineCheck check;
    OwnedString path;
    OwnedArgVector command;         // the child's items, once they were made
    OwnedString missingInterpreter; // the fallback's run: the interpreter that was looked for

    static LaunchOutcome launcher(Status status, SystemError systemError = {})
    {
        LaunchOutcome outcome;
        outcome.status = status;
        outcome.systemError = systemError;
        return outcome;
    }
    static LaunchOutcome ending(LaunchEnd end)
    {
        LaunchOutcome outcome;
        outcome.end = end;
        return outcome;
    }
};

// The process exit status an outcome stands for: the child's code (-1, what
// the system gives for a status it could not read, counts as a failed start,
// 2, as does a status that could not be read), 128 + N for a death by signal
// N, 1 for a child that was not started (as for a program that cannot be
// started), 100 for a lost dry-run echo, a launcher status's own number
// otherwise.
std::int32_t exitStatus(const LaunchOutcome& outcome);
