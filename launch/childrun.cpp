#include "launch/childrun.h"

#include "launch/cmdline.h"

#include <cstdio>

namespace {

// What the platform's end of a run means for the launch. A start that
// failed, or a status that could not be read, is reported where it happens.
LaunchOutcome outcomeOf(const SpawnOutcome& spawned)
{
    switch (spawned.end) {
    case SpawnEnd::Exited:
        return LaunchOutcome::exited(spawned.code);
    case SpawnEnd::Signalled:
        return LaunchOutcome::signalled(spawned.code);
    case SpawnEnd::NotCreated:
        return LaunchOutcome::reportedFailure(Status::NotStarted, SystemError::system(spawned.systemError));
    case SpawnEnd::NoExitCode:
        return LaunchOutcome::reportedFailure(Status::CantSpawn, SystemError::system(spawned.systemError));
    case SpawnEnd::NoMemory:
        break;
    }
    return LaunchOutcome::launcher(Status::NoMemory);
}

// What could not be started and why; for the fallback, also which
// interpreter was looked for. The reason is looked up after the first line,
// which sets the locale up, so that it comes in the user's language as well.
void writeStartFailure(const char* program, int systemError, const char* missingInterpreter, MessageWriter& say)
{
    // The documented line for a path the system refuses for its length.
    if (platformIsLengthError(systemError)) {
        say.identityLine(stderr, msgPathTooLong, program);
        return;
    }
    say.identityLine(stderr, msgCreateProcessFailed);
    OwnedString reason;
    if (platformErrorText(SystemError::system(systemError), reason) == Status::Ok)
        say.identityLine(stderr, msgCannotStart, program, reason.get());
    if (missingInterpreter)
        say.identityLine(stderr, msgInterpreterNotFound, missingInterpreter);
}

// A line the system would refuse or garble is not started, with one line
// saying why.
void reportRefusal(const LineCheck& check, MessageWriter& say)
{
    char first[32], second[32];
    if (check.refusal == LineRefusal::TooLong) {
        std::snprintf(first, sizeof first, "%llu", static_cast<unsigned long long>(check.length));
        std::snprintf(second, sizeof second, "%llu", static_cast<unsigned long long>(check.limit));
        say.identityLine(stderr, msgCommandLineTooLong, first, second);
        return;
    }
    std::snprintf(first, sizeof first, "U+%04X", static_cast<unsigned>(check.character));
    std::snprintf(second, sizeof second, "%llu", static_cast<unsigned long long>(check.position));
    say.identityLine(stderr, msgBestFitCharacter, first, second);
}

} // namespace

LaunchOutcome runCommand(OwnedArgVector vector, int leadingCount, const char* missingInterpreter, const RunOptions& how,
                     MessageWriter& say)
{
    return runAndReport(*vector, leadingCount, missingInterpreter, how, say);
}

LaunchOutcome runAndReport(const ArgVector& vector, int leadingCount, const char* missingInterpreter,
                       const RunOptions& how, MessageWriter& say)
{
    OwnedString commandLine;
    Status status = buildChildCommandLine(how.process, vector.items, leadingCount, commandLine);
    if (status != Status::Ok)
        return LaunchOutcome::launcher(status);

    if (how.verbose) {
        if (how.dryRun)
            std::clearerr(stderr);
        say.plainText(stderr, {commandLine.get(), "\n"});
        // The echo is all a dry run gives: when it is lost, the run failed,
        // and a message about it could not be written either.
        if (how.dryRun)
            return std::ferror(stderr) ? LaunchOutcome::reportedFailure(Status::SystemError)
                                       : LaunchOutcome::launcher(Status::Ok);
    }

    LineCheck check;
    if (platformCheckCommandLine(commandLine.get(), check) != Status::Ok)
        return LaunchOutcome::launcher(Status::NoMemory);
    if (check.refusal != LineRefusal::None) {
        reportRefusal(check, say);
        return LaunchOutcome::reportedFailure(Status::NotStarted);
    }

    SpawnOutcome spawned = spawnAndWait(vector.items[0], commandLine.get(), missingInterpreter, say);
    LaunchOutcome outcome = outcomeOf(spawned);
    if (outcome.end == LaunchEnd::Launcher && !outcome.reported)
        return outcome;
    std::int32_t code = exitStatus(outcome);
    if (code == 0)
        return outcome;
    if (spawned.end == SpawnEnd::NoExitCode)
        say.systemErrorLine(stderr, outcome.systemError);

    if (how.verbose) {
        say.identityLine(stderr, msgPrecedingCommandLine);
        return outcome;
    }
    // A death by Ctrl-C, a closed pipe or a termination request is the
    // normal end of a program: the launcher dies the same way, quietly.
    if (outcome.end == LaunchEnd::ChildSignalled && platformIsQuietSignal(outcome.code))
        return outcome;
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(code));
    say.plainText(stderr, {"exec status ", number, "\n"});
    if (code < 0 || code > 8) {
        say.identityLine(stderr, msgFollowingCommandLine);
        say.itemsLine(stderr, vector.items, vector.count);
    }
    return outcome;
}

SpawnOutcome spawnAndWait(const char* program, const char* commandLine, const char* missingInterpreter,
                          MessageWriter& say)
{
    // What the launcher wrote so far must come before anything the child writes.
    std::fflush(stdout);
    std::fflush(stderr);
    SpawnOutcome outcome = platformSpawnAndWait(program, commandLine);
    if (outcome.end == SpawnEnd::NotCreated)
        writeStartFailure(program, outcome.systemError, missingInterpreter, say);
    else if (outcome.end == SpawnEnd::NoExitCode)
        say.plainText(stderr, {"ERROR: GetExitCodeProcess failed!\n"});
    return outcome;
}
