#include "platform/filesystem.h"
#include "platform/posix_child.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>

namespace {

int failingMask(int, const sigset_t*, sigset_t*)
{
    errno = EINVAL;
    return -1;
}

int failingAction(int, const struct sigaction*, struct sigaction*)
{
    errno = EINVAL;
    return -1;
}

// A wait that the launcher cannot prepare is the launcher's own failure, not
// the program's: nothing is started, the end says so with the system's
// reason, and the caller's signal mask is left as it was.
TEST(PosixChildRun, AWaitThatCannotBePreparedIsTheLaunchersFailure)
{
    TempTree tree;
    const std::string marker = tree / "started";
    const std::string line = "/bin/sh -c \"echo > '" + marker + "'\"";
    SpawnOutcome started = posixSpawnAndWait("/bin/sh", line.c_str(), WaitCalls{sigprocmask, sigaction});
    EXPECT_EQ(started.end, SpawnEnd::Exited);
    ASSERT_TRUE(platformPathExists(marker.c_str())) << "the command line starts nothing";

    const struct {
        const char* failing;
        WaitCalls calls;
    } cases[] = {{"sigprocmask", {failingMask, sigaction}}, {"sigaction", {sigprocmask, failingAction}}};
    for (const auto& c : cases) {
        TempTree fresh;
        const std::string freshMarker = fresh / "started";
        const std::string freshLine = "/bin/sh -c \"echo > '" + freshMarker + "'\"";
        sigset_t before, after;
        sigprocmask(SIG_SETMASK, nullptr, &before);
        SpawnOutcome outcome = posixSpawnAndWait("/bin/sh", freshLine.c_str(), c.calls);
        sigprocmask(SIG_SETMASK, nullptr, &after);
        EXPECT_EQ(outcome.end, SpawnEnd::NotPrepared) << c.failing;
        EXPECT_EQ(outcome.systemError, EINVAL) << c.failing;
        EXPECT_FALSE(platformPathExists(freshMarker.c_str())) << c.failing;
        for (int signal = 1; signal < NSIG; ++signal)
            EXPECT_EQ(sigismember(&before, signal), sigismember(&after, signal)) << c.failing << " " << signal;
    }
}

} // namespace
