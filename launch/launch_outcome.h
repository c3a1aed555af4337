// How a launch ended: the child exited with a code, the child died by a
// signal, or the launcher ended on its own with a status (Ok when it had
// nothing to run: a dry run) and the system's error behind it. The process
// exit status is derived from it once, by the entry.
#pragma once

#include "base/status.h"

#include <cstdint>

enum class LaunchEnd {
    ChildExited,    // code: the child's exit code
    ChildSignalled, // code: the signal that ended the child
    Launcher,       // status and systemError: the launcher's own end
};

struct LaunchOutcome {
    LaunchEnd end = LaunchEnd::Launcher;
    std::int32_t code = 0;
    Status status = Status::Ok;
    SystemError systemError; // the system's error behind status, if any
    // The lines that say why were written where the failure happened, so
    // the entry adds no error line of its own.
    bool reported = false;

    static LaunchOutcome exited(std::int32_t code) { return {LaunchEnd::ChildExited, code, Status::Ok, {}}; }
    static LaunchOutcome signalled(int signal) { return {LaunchEnd::ChildSignalled, signal, Status::Ok, {}}; }
    static LaunchOutcome launcher(Status status, SystemError systemError = {})
    {
        return {LaunchEnd::Launcher, 0, status, systemError};
    }
    static LaunchOutcome reportedFailure(Status status, SystemError systemError = {})
    {
        return {LaunchEnd::Launcher, 0, status, systemError, true};
    }
};

// The process exit status an outcome stands for: the child's code (-1, what
// the system gives for a status it could not read, counts as a failed start,
// 2), 128 + N for a death by signal N, a launcher status's own number (a
// child that was not started: 1, as for a program that cannot be started).
std::int32_t exitStatus(const LaunchOutcome& outcome);
