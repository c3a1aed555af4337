#include "launch/childrun.h"

#include "launch/cmdline.h"

#include <cstdio>

namespace {

constexpr std::int32_t exitCodeMinusOne = -1;
constexpr std::int32_t signalStatusBase = 128;

// The status a run ended with, and the system error to report with it.
struct RunEnd {
    Status status;
    int systemError;
};

RunEnd classify(const SpawnOutcome& outcome)
{
    switch (outcome.end) {
    case SpawnEnd::Exited:
        if (outcome.code == exitCodeMinusOne)
            return {Status::CantSpawn, 0};
        return {statusFromCode(outcome.code), 0};
    case SpawnEnd::Signalled:
        return {statusFromCode(signalStatusBase + outcome.code), 0};
    case SpawnEnd::NotCreated:
        return {statusFromCode(1), 0};
    case SpawnEnd::NoExitCode:
        return {Status::CantSpawn, outcome.systemError};
    case SpawnEnd::NoMemory:
        break;
    }
    return {Status::NoMemory, 0};
}

// The saved-error line: the system's text for the error number.
void writeSystemError(int systemError)
{
    OwnedString text;
    if (platformErrorText(systemError, text) == Status::Ok)
        std::fprintf(stderr, "%s\n", text.get());
}

} // namespace

Status runCommand(OwnedArgVector vector, int leadingCount, const RunOptions& how, MessageWriter& say)
{
    return runAndReport(*vector, leadingCount, how, say);
}

Status runAndReport(const ArgVector& vector, int leadingCount, const RunOptions& how, MessageWriter& say)
{
    OwnedString commandLine;
    Status status = buildChildCommandLine(how.process, vector.items, leadingCount, commandLine);
    if (status != Status::Ok)
        return status;

    if (how.verbose) {
        std::fprintf(stderr, "%s\n", commandLine.get());
        if (how.dryRun)
            return Status::Ok;
    }

    SpawnOutcome outcome = spawnAndWait(vector.items[0], commandLine.get(), say);
    if (outcome.end == SpawnEnd::NoMemory)
        return Status::NoMemory;
    RunEnd end = classify(outcome);
    if (end.status == Status::Ok)
        return Status::Ok;
    if (end.systemError != 0)
        writeSystemError(end.systemError);

    if (how.verbose) {
        say.identityLine(stderr, msgPrecedingCommandLine);
        return end.status;
    }
    std::int32_t code = statusCode(end.status);
    std::fprintf(stderr, "exec status %d\n", code);
    if (code >= 0 && code <= 8)
        return end.status;
    say.identityLine(stderr, msgFollowingCommandLine);
    printArgVector(vector);
    return end.status;
}

SpawnOutcome spawnAndWait(const char* program, const char* commandLine, MessageWriter& say)
{
    // What the launcher wrote so far must come before anything the child writes.
    std::fflush(stdout);
    std::fflush(stderr);
    SpawnOutcome outcome = platformSpawnAndWait(program, commandLine);
    if (outcome.end == SpawnEnd::NotCreated)
        say.identityLine(stderr, msgCreateProcessFailed);
    else if (outcome.end == SpawnEnd::NoExitCode)
        std::fputs("ERROR: GetExitCodeProcess failed!\n", stderr);
    return outcome;
}

void printArgVector(const ArgVector& vector)
{
    for (std::int32_t i = 0; i < vector.count; ++i)
        std::fprintf(stderr, "%s ", vector.items[i]);
    std::fputs("\n", stderr);
}
