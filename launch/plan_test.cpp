#include "launch/alloc.h"
#include "launch/cmdline.h"
#include "launch/plan.h"
#include "launch/strings.h"
#include "launcher/state.h"
#include "platform/platform.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

// The plan runs in dry-run mode, so its leading items show in the echoed
// command line and no child is started.
class LaunchPlan : public testing::Test {
protected:
    void SetUp() override
    {
        launcherStateReset();
        char tool[] = "tool", arg[] = "u";
        char* argv[] = {tool, arg, nullptr};
        platformSaveArguments(2, argv);
        tree.makeDir("cmd");
        tree.makeDir("bin");
        tree.makeDir("lib/scripts");
    }
    void TearDown() override { launcherStateReset(); }

    void setState(const char* programName)
    {
        LauncherState& s = launcherState;
        ASSERT_EQ(stringDuplicate(&s.programName, programName), 0);
        ASSERT_EQ(stringDuplicate(&s.cmdDirectory, (tree / "cmd").c_str()), 0);
        ASSERT_EQ(stringDuplicate(&s.interpreterDirectory, (tree / "bin").c_str()), 0);
        ASSERT_EQ(stringDuplicate(&s.scriptsDirectory, (tree / "lib/scripts").c_str()), 0);
        ASSERT_EQ(stringDuplicate(&s.perlLibDirectory, "PERLLIB"), 0);
        s.verbose = 1;
        s.dryRun = 1;
    }

    // The echoed command line without the rewritten tail of this process's
    // own command line (and the space before it).
    std::string leadingItemsOf(const char* programName)
    {
        char* line = nullptr;
        EXPECT_EQ(buildChildCommandLine(nullptr, 0, &line), 0);
        const std::string tail = std::string(" ") + line + "\n";
        launcherFree(line);
        setState(programName);
        int status = -1;
        std::string err = stderrOf([&] { status = runLaunchPlan(nullptr); });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(err.substr(err.size() - tail.size()), tail);
        return err.substr(0, err.size() - tail.size());
    }

    std::string interpreter() { return tree / ("bin/Korvunperl" + std::string(platformExecutableSuffix())); }
    TempTree tree;
};

TEST_F(LaunchPlan, InterpreterModeScriptDirectories)
{
    tree.writeFile("bin/Korvunperl" + std::string(platformExecutableSuffix()), "", true);
    std::string head = "\"" + interpreter() + "\" \"-IPERLLIB\" \"";
    // Missing everywhere: the scripts directory's path, in its short form, untested.
    EXPECT_EQ(leadingItemsOf("tool"), head + shortForm(tree / "lib/scripts") + sep() + "tool.pl\"");
    launcherStateReset();
    tree.writeFile("cmd/tool.pl", "");
    EXPECT_EQ(leadingItemsOf("tool"), head + tree / "cmd/tool.pl" + "\"");
    launcherStateReset();
    tree.writeFile("cmd/a.pl", "");
    EXPECT_EQ(leadingItemsOf("a.b"), head + tree / "cmd/a.pl" + "\"");
}

// The fallback is named bare where the platform takes it from the current
// directory (Windows without its opt-out), else it lies in the cmd directory.
TEST_F(LaunchPlan, FallbackWithoutARegularInterpreterFile)
{
    std::string name = "a.b_org" + std::string(platformExecutableSuffix());
    std::string fallback = "\"" + (platformSearchesCurrentDirectory(name.c_str()) ? name : tree / ("cmd/" + name)) + "\"";
    EXPECT_EQ(leadingItemsOf("a.b"), fallback);
    launcherStateReset();
    tree.makeDir("bin/Korvunperl" + std::string(platformExecutableSuffix()));
    EXPECT_EQ(leadingItemsOf("a.b"), fallback);
}

// A launcher that does not know its own directory (ORLTGT given) takes the
// script from the scripts directory, never a bare name from the current one.
TEST_F(LaunchPlan, UnknownCmdDirectoryHasNoScriptThere)
{
    tree.writeFile("bin/Korvunperl" + std::string(platformExecutableSuffix()), "", true);
    tree.writeFile("tool.pl", "");
    CwdGuard cwd(tree.path());
    char* line = nullptr;
    ASSERT_EQ(buildChildCommandLine(nullptr, 0, &line), 0);
    const std::string tail = std::string(" ") + line + "\n";
    launcherFree(line);
    setState("tool");
    launcherFree(launcherState.cmdDirectory);
    launcherState.cmdDirectory = nullptr;
    std::string err = stderrOf([&] { EXPECT_EQ(runLaunchPlan(nullptr), 0); });
    EXPECT_EQ(err, "\"" + interpreter() + "\" \"-IPERLLIB\" \"" + shortForm(tree / "lib/scripts") + sep() +
                       "tool.pl\"" + tail);
}

// Each allocation of the plan fails in turn: status 1 and nothing written
// before the child would run; the child's vector is released (the sanitizer
// build checks that nothing leaks).
TEST_F(LaunchPlan, EachAllocationFailureGivesStatusOne)
{
    tree.writeFile("bin/Korvunperl" + std::string(platformExecutableSuffix()), "", true);
    ArgVector* user = nullptr;
    ASSERT_EQ(argVectorAppend(&user, "u"), 0);
    for (std::size_t n = 1;; ++n) {
        launcherStateReset();
        setState("tool");
        int status = -1;
        allocFailAt(n);
        std::string err = stderrOf([&] { status = runLaunchPlan(user); });
        std::size_t made = allocFailAt(0);
        if (status == 0) {
            EXPECT_LT(made, n);
            break;
        }
        EXPECT_EQ(status, 1) << n;
        EXPECT_EQ(err, "") << n;
    }
    argVectorFree(&user);
}

} // namespace
