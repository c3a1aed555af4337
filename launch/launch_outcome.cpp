/*
 * Maps a launch outcome to the one process exit status the launcher returns, choosing first by the
 * kind of end and falling back to the launcher's own status only when the end is Launcher.
 */
#include "launch/launch_outcome.h"

namespace {

constexpr std::int32_t exitCodeMinusOne = -1;
constexpr std::int32_t signalStatusBase = 128;
constexpr std::int32_t notStartedStatus = 1;

} // namespace

std::int32_t exitStatus(const LaunchOutcome& outcome)
{
    switch (outcome.end) {
    case LaunchEnd::ChildExited:
        return outcome.code == exitCodeMinusOne ? statusCode(Status::NoChildStatus) : outcome.code;
    case LaunchEnd::ChildSignalled:
        // A child ended by signal 9 gives 128 + 9 = 137.
        return signalStatusBase + outcome.code;
    case LaunchEnd::NoExitCode:
        return statusCode(Status::NoChildStatus);
    case LaunchEnd::NotCreated:
    case LaunchEnd::LineRefused:
    case LaunchEnd::PathTooLong:
        return notStartedStatus;
    case LaunchEnd::EchoLost:
        return statusCode(Status::SystemError);
    case LaunchEnd::Launcher:
        break;
    }
    if (outcome.status == Status::NoProgramName)
        return statusCode(Status::NoTarget);
    return statusCode(outcome.status);
}
