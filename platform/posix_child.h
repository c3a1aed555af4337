// The POSIX child run with the system calls that prepare its wait given by
// the caller: platformSpawnAndWait passes the system's own, and a test can
// pass one that fails.
#pragma once

#include "platform/process.h"

#include <csignal>

struct WaitCalls {
    int (*blockSignals)(int how, const sigset_t* set, sigset_t* previous);
    int (*setAction)(int signal, const struct sigaction* action, struct sigaction* previous);
};

SpawnOutcome posixSpawnAndWait(const char* program, const char* commandLine, const WaitCalls& calls);
