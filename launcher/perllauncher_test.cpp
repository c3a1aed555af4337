#include "base/strings.h"
#include "launcher/discovery.h"
#include "launcher/perllauncher.h"
#include "support/sweep.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The launcher's path in the suite, which the test program plays.
std::string launcherInSuite;

Status suiteLauncherImage(OwnedString& path)
{
    return stringDuplicate(path, launcherInSuite.c_str());
}

// The whole start-up in one process: discovery, the argument scan, the
// exports and a dry-run launch plan. Each allocation fails in turn: the run
// stops with status 1, an export's included, and releases what it took.
// Every failure, the plan's included, is reported with the one error line
// that names it.
TEST(WholeRun, EachAllocationFailureStopsWithItsErrorLine)
{
    TempTree tree;
    tree.makeDir("root/lib/locale");
    tree.writeFile("suite/cmd/tool", "", true);
    tree.writeFile("root/bin/intel/win32/Korvunperl", "", true);
    EnvGuard root("KORVUNDIR", (tree / "root").c_str());
    EnvGuard path("PATH", "");
    std::string launcher = tree / "suite/cmd/tool";
    launcherInSuite = launcher;
    std::vector<std::string> arguments = {launcher, "-VERBOSE", "a b", "-##"};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // Until the program has a name come the environment's reads (none on
    // POSIX, where the values are borrowed; one a variable set on Windows,
    // whose values are converted), the catalog directory's three
    // allocations, the catalog helper path's, the image path's and the
    // program name's.
    std::size_t environmentReads = 0;
    {
        EnvGuard target("ORLTGT", nullptr);
        EnvGuard interpreter("ORLEMBIN", nullptr);
        allocFailAt(0);
        EnvironmentStore store;
        LauncherEnvironment environment;
        ASSERT_EQ(readLauncherEnvironment(store, environment), Status::Ok);
        environmentReads = allocFailAt(0);
    }
    auto errorLine = [&](Status, std::size_t failed) {
        return std::string("Korvun ") + (failed <= environmentReads + 6 ? "" : "tool") + " - ERROR: No memory left\n";
    };
    sweepAllocationFailures(
        [&] {
            EnvGuard target("ORLTGT", nullptr);
            EnvGuard interpreter("ORLEMBIN", nullptr);
            EnvGuard verbose("ORLEMSTUDIO_VERBOSE", nullptr);
            // The exit status read back as the launcher status it stands for.
            return static_cast<Status>(runLauncher(static_cast<int>(arguments.size()), argv.data(), suiteLauncherImage));
        },
        {Status::NoMemory}, errorLine);
}

} // namespace
