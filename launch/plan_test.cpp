#include "base/strings.h"
#include "launch/cmdline.h"
#include "launch/plan.h"
#include "platform/platform.h"
#include "support/short_path.h"
#include "support/sweep.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

// The plan runs in dry-run mode, so its leading items show in the echoed
// command line and no child is started.
class LaunchPlan : public testing::Test {
protected:
    void SetUp() override
    {
        how.process = ProcessArguments{2, processArguments};
        how.verbose = true;
        how.dryRun = true;
        tree.makeDir("cmd");
        tree.makeDir("bin");
        tree.makeDir("lib/scripts");
    }

    // The installation discovery would give for this tree, or NoMemory.
    Status installation(const char* programName, Installation& where)
    {
        Status status = stringDuplicate(where.programName, programName);
        if (status == Status::Ok)
            status = stringDuplicate(where.cmdDirectory, (tree / "cmd").c_str());
        if (status == Status::Ok)
            status = stringDuplicate(where.interpreterDirectory, (tree / "bin").c_str());
        if (status == Status::Ok)
            status = stringDuplicate(where.scriptsDirectory, (tree / "lib/scripts").c_str());
        if (status == Status::Ok)
            status = stringDuplicate(where.perlLibDirectory, "PERLLIB");
        return status;
    }

    // The echoed command line without the rewritten tail of the process's
    // command line (and the space before it).
    std::string leadingItemsOf(const char* programName)
    {
        OwnedString line;
        EXPECT_EQ(buildChildCommandLine(how.process, nullptr, 0, line), Status::Ok);
        const std::string tail = std::string(" ") + line.get() + "\n";
        Installation where;
        EXPECT_EQ(installation(programName, where), Status::Ok);
        Status status = Status::NoMemory;
        std::string err = stderrOf([&] { status = runLaunchPlan(where, how, say).status; });
        EXPECT_EQ(status, Status::Ok);
        EXPECT_EQ(err.substr(err.size() - tail.size()), tail);
        return err.substr(0, err.size() - tail.size());
    }

    std::string interpreter() { return tree / ("bin/Korvunperl" + std::string(platformExecutableSuffix())); }

    const char* processArguments[3] = {"tool", "u", nullptr};
    RunOptions how;
    MessageWriter say{CatalogSource{}, "tool", Product::Korvun};
    TempTree tree;
};

TEST_F(LaunchPlan, InterpreterModeScriptDirectories)
{
    tree.writeFile("bin/Korvunperl" + std::string(platformExecutableSuffix()), "", true);
    std::string head = "\"" + interpreter() + "\" \"-IPERLLIB\" \"";
    // Missing everywhere: the scripts directory's path, in its short form, untested.
    EXPECT_EQ(leadingItemsOf("tool"), head + shortForm(tree / "lib/scripts") + sep() + "tool.pl\"");
    // An existing script: its short form, file name included.
    tree.writeFile("lib/scripts/longer-name.pl", "");
    EXPECT_EQ(leadingItemsOf("longer-name"), head + shortForm(tree / "lib/scripts/longer-name.pl") + "\"");
    tree.writeFile("cmd/tool.pl", "");
    EXPECT_EQ(leadingItemsOf("tool"), head + shortForm(tree / "cmd/tool.pl") + "\"");
    tree.writeFile("cmd/a.pl", "");
    EXPECT_EQ(leadingItemsOf("a.b"), head + shortForm(tree / "cmd/a.pl") + "\"");
}

// The fallback lies in the cmd directory, on every platform.
TEST_F(LaunchPlan, FallbackWithoutARegularInterpreterFile)
{
    std::string name = "a.b_org" + std::string(platformExecutableSuffix());
    std::string fallback = "\"" + tree / ("cmd/" + name) + "\"";
    EXPECT_EQ(leadingItemsOf("a.b"), fallback);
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
    OwnedString line;
    ASSERT_EQ(buildChildCommandLine(how.process, nullptr, 0, line), Status::Ok);
    const std::string tail = std::string(" ") + line.get() + "\n";
    Installation where;
    ASSERT_EQ(installation("tool", where), Status::Ok);
    where.cmdDirectory.reset();
    std::string err = stderrOf([&] { EXPECT_EQ(runLaunchPlan(where, how, say).status, Status::Ok); });
    EXPECT_EQ(err, "\"" + interpreter() + "\" \"-IPERLLIB\" \"" + shortForm(tree / "lib/scripts") + sep() +
                       "tool.pl\"" + tail);
}

// Each allocation of the plan fails in turn: status 1 and nothing written
// before the child would run; the child's vector is released (the sanitizer
// build checks that nothing leaks).
TEST_F(LaunchPlan, EachAllocationFailureGivesStatusOne)
{
    tree.writeFile("bin/Korvunperl" + std::string(platformExecutableSuffix()), "", true);
    ASSERT_EQ(argVectorAppend(how.userArguments, "u"), Status::Ok);
    Installation where;
    ASSERT_EQ(installation("tool", where), Status::Ok);
    sweepAllocationFailures([&] { return runLaunchPlan(where, how, say).status; });
}

} // namespace
