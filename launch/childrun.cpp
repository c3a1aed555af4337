#include "launch/childrun.h"

#include "launch/cmdline.h"

#include <cstdio>

namespace {

// What the platform's end of a run means for the launch.
LaunchOutcome outcomeOf(const SpawnOutcome& spawned)
{
    LaunchOutcome outcome;
    switch (spawned.end) {
    case SpawnEnd::Exited:
        outcome.end = LaunchEnd::ChildExited;
        break;
    case SpawnEnd::Signalled:
        outcome.end = LaunchEnd::ChildSignalled;
        break;
    case SpawnEnd::NotCreated:
        outcome.end = LaunchEnd::NotCreated;
        break;
    case SpawnEnd::NoExitCode:
        outcome.end = LaunchEnd::NoExitCode;
        break;
    case SpawnEnd::NotPrepared:
        return LaunchOutcome::launcher(Status::SystemError, SystemError::system(spawned.systemError));
    case SpawnEnd::NoMemory:
        return LaunchOutcome::launcher(Status::NoMemory);
    }
    outcome.code = spawned.code;
    outcome.systemError = SystemError::system(spawned.systemError);
    return outcome;
}

// What could not be started and why; for the fallback, also which
// interpreter was looked for. The reason is looked up after the first line,
// which sets the locale up, so that it comes in the user's language as well.
void writeStartFailure(const char* program, SystemError systemError, const char* missingInterpreter,
                       MessageWriter& say)
{
    // The documented line for a path the system refuses for its length.
    if (systemError.source == SystemError::Source::System && platformIsLengthError(systemError.number)) {
        say.identityLine(stderr, msgPathTooLong, program);
        return;
    }
    say.identityLine(stderr, msgCreateProcessFailed);
    OwnedString reason;
    if (platformErrorText(systemError, reason) == Status::Ok)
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

// A child that ran (or was meant to) and gives a failing status: in verbose
// mode the line after the echo; otherwise the status, and for a status
// outside 0..8 the command line. A death by Ctrl-C, a closed pipe or a
// termination request is the normal end of a program: the launcher dies the
// same way, quietly.
void reportFailingChild(const LaunchOutcome& outcome, std::int32_t exitStatus, bool verbose, MessageWriter& say)
{
    if (exitStatus == 0)
        return;
    if (verbose) {
        say.identityLine(stderr, msgPrecedingCommandLine);
        return;
    }
    if (outcome.end == LaunchEnd::ChildSignalled && platformIsQuietSignal(outcome.code))
        return;
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(exitStatus));
    say.untranslatedText(stderr, {"exec status ", number, "\n"});
    if (exitStatus < 0 || exitStatus > 8) {
        say.identityLine(stderr, msgFollowingCommandLine);
        say.itemsLine(stderr, outcome.command->items, outcome.command->count);
    }
}

} // namespace

LaunchOutcome runChild(OwnedArgVector vector, int leadingCount, OwnedString missingInterpreter, const RunOptions& how,
                       MessageWriter& say)
{
    OwnedString commandLine;
    Status status = buildChildCommandLine(how.process, vector->items, leadingCount, commandLine);
    if (status != Status::Ok)
        return LaunchOutcome::launcher(status);

    if (how.verbose) {
        if (how.dryRun)
            std::clearerr(stderr);
        say.untranslatedText(stderr, {commandLine.get(), "\n"});
        // The echo is all a dry run gives: when it is lost, the run failed,
        // and a message about it could not be written either.
        if (how.dryRun)
            return std::ferror(stderr) ? LaunchOutcome::ending(LaunchEnd::EchoLost) : LaunchOutcome::launcher(Status::Ok);
    }

    LineCheck check;
    if (platformCheckCommandLine(commandLine.get(), check) != Status::Ok)
        return LaunchOutcome::launcher(Status::NoMemory);
    LaunchOutcome outcome;
    if (check.refusal != LineRefusal::None) {
        outcome.end = LaunchEnd::LineRefused;
        outcome.check = check;
    } else {
        // What the launcher wrote so far must come before anything the child writes.
        std::fflush(stdout);
        std::fflush(stderr);
        outcome = outcomeOf(platformSpawnAndWait(vector->items[0], commandLine.get()));
    }
    outcome.command = std::move(vector);
    outcome.missingInterpreter = std::move(missingInterpreter);
    return outcome;
}

void reportOutcome(const LaunchOutcome& outcome, std::int32_t exitStatus, bool verbose, MessageWriter& say)
{
    switch (outcome.end) {
    case LaunchEnd::Launcher:
        if (outcome.status != Status::Ok)
            say.errorLine(stderr, outcome.status, outcome.systemError);
        return;
    case LaunchEnd::EchoLost:
        return;
    case LaunchEnd::PathTooLong:
        say.identityLine(stderr, msgPathTooLong, outcome.path.get());
        return;
    case LaunchEnd::LineRefused:
        reportRefusal(outcome.check, say);
        return;
    case LaunchEnd::NotCreated:
        writeStartFailure(outcome.command->items[0], outcome.systemError, outcome.missingInterpreter.get(), say);
        break;
    case LaunchEnd::NoExitCode:
        say.untranslatedText(stderr, {"ERROR: GetExitCodeProcess failed!\n"});
        say.systemErrorLine(stderr, outcome.systemError);
        break;
    case LaunchEnd::ChildExited:
    case LaunchEnd::ChildSignalled:
        break;
    }
    reportFailingChild(outcome, exitStatus, verbose, say);
}
