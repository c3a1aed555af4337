// The run of the child: command line, verbose echo, dry run, start, wait,
// and the report of a failing status.
#pragma once

#include "launch/argvector.h"

#include <cstdint>

// Runs the vector's child and releases the vector, on every path. leadingCount
// items form the quoted prefix of the command line; missingInterpreter names
// the interpreter that was looked for when the vector runs the fallback
// program in its place (null otherwise). Returns 0, the child's status (-1
// becomes 2, death by signal N 128 + N), or the command-line builder's
// failure. *deathSignal becomes N when the child died by signal N, for the
// launcher to end the same way; it is left alone otherwise.
int runCommand(ArgVector** vector, int leadingCount, const char* missingInterpreter, int* deathSignal);

// runCommand without the release.
int runAndReport(const ArgVector* vector, int leadingCount, const char* missingInterpreter, int* deathSignal);

// Starts program with commandLine and waits for it. Returns its exit status
// as a signed value, 128 + N after death by signal N (also set in
// *deathSignal), 1 when it could not be started (reported with the system's
// reason), -1 when its status could not be read.
std::int32_t spawnAndWait(const char* program, const char* commandLine, const char* missingInterpreter,
                          int* deathSignal);

// Writes each item followed by one space, then a line feed, to standard error.
void printArgVector(const ArgVector* vector);
