// The run of the child: command line, verbose echo, dry run, start, wait,
// and the report of a failing status.
#pragma once

#include "launch/argvector.h"

#include <cstdint>

// Runs the vector's child and releases the vector, on every path. leadingCount
// items form the quoted prefix of the command line. Returns 0, the child's
// status (-1 becomes 2), or the command-line builder's failure.
int runCommand(ArgVector** vector, int leadingCount);

// runCommand without the release.
int runAndReport(const ArgVector* vector, int leadingCount);

// Starts program with commandLine and waits for it. Returns its exit status
// as a signed value, 1 when it could not be started, -1 when its status
// could not be read.
std::int32_t spawnAndWait(const char* program, const char* commandLine);

// Writes each item followed by one space, then a line feed, to standard error.
void printArgVector(const ArgVector* vector);
