#include "launch/childrun.h"
#include "launch/cmdline.h"
#include "platform/platform.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ChildRun : public testing::Test {
protected:
    void SetUp() override
    {
        how.process = ProcessArguments{2, processArguments};
        echo = echoFor(probe);
    }

    struct Outcome {
        int status;
        std::string err;
    };

    // Runs program with one more item "x y" through runCommand.
    Outcome run(const std::string& program, const char* exitCode = "0")
    {
        EnvGuard code("PROBE_EXIT", exitCode);
        OwnedArgVector vector;
        EXPECT_EQ(argVectorAppend(vector, program.c_str()), Status::Ok);
        EXPECT_EQ(argVectorAppend(vector, "x y"), Status::Ok);
        Outcome outcome{-1, ""};
        testing::internal::CaptureStdout();
        outcome.err = stderrOf([&] { outcome.status = statusCode(runCommand(std::move(vector), 1, how, say)); });
        testing::internal::GetCapturedStdout();
        return outcome;
    }

    // The echo is the command line that the builder makes for the program.
    std::string echoFor(const std::string& program) const
    {
        const char* leading[] = {program.c_str()};
        OwnedString line;
        EXPECT_EQ(buildChildCommandLine(how.process, leading, 1, line), Status::Ok);
        return std::string(line.get()) + "\n";
    }

    const char* processArguments[3] = {"tool", "x y", nullptr};
    RunOptions how;
    MessageWriter say{QString(), "tool", 0};
    const std::string probe = PROBE_BINARY;
    std::string echo; // set once the raw command line is saved
};

TEST_F(ChildRun, StatusesWithoutVerbose)
{
    const std::string following = "Korvun tool - The following command-line caused an error\n" + probe + " x y \n";
    const struct {
        const char* code;
        int status;
        std::string err;
    } cases[] = {
        {"0", 0, ""},
        {"1", 1, "exec status 1\n"},
        {"8", 8, "exec status 8\n"},
        {"9", 9, "exec status 9\n" + following},
        {"255", 255, "exec status 255\n" + following},
    };
    for (const auto& c : cases) {
        Outcome o = run(probe, c.code);
        EXPECT_EQ(o.status, c.status) << c.code;
        EXPECT_EQ(o.err, c.err) << c.code;
    }
}

TEST_F(ChildRun, StatusesWithVerbose)
{
    how.verbose = true;
    const std::string preceding = "Korvun tool - The preceding command-line caused an error\n";
    for (const char* code : {"1", "8", "9", "255"}) {
        Outcome o = run(probe, code);
        EXPECT_EQ(o.status, std::stoi(code));
        EXPECT_EQ(o.err, echo + preceding) << code;
    }
    Outcome ok = run(probe, "0");
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.err, echo);
}

// The ends that only one platform has: death by signal on POSIX; on Windows
// the exit code -1 (status 2) and codes with the top bit set (negative).
TEST_F(ChildRun, PlatformSpecificEnds)
{
    const std::string following = "Korvun tool - The following command-line caused an error\n" + probe + " x y \n";
    if (platformExecutableSuffix()[0] == '\0') {
        EnvGuard signal("PROBE_SIGNAL", "9");
        Outcome o = run(probe);
        EXPECT_EQ(o.status, 137);
        EXPECT_EQ(o.err, "exec status 137\n" + following);
        return;
    }
    Outcome minusOne = run(probe, "0xFFFFFFFF");
    EXPECT_EQ(minusOne.status, 2);
    EXPECT_EQ(minusOne.err, "exec status 2\n");
    Outcome negative = run(probe, "0x80000001");
    EXPECT_EQ(negative.status, -2147483647);
    EXPECT_EQ(negative.err, "exec status -2147483647\n" + following);
    how.verbose = true;
    Outcome verbose = run(probe, "0xFFFFFFFF");
    EXPECT_EQ(verbose.status, 2);
    EXPECT_EQ(verbose.err, echo + "Korvun tool - The preceding command-line caused an error\n");
}

TEST_F(ChildRun, DryRunStartsNothing)
{
    how.verbose = true;
    how.dryRun = true;
    TempTree tree;
    Outcome o = run(tree / "missing");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, echoFor(tree / "missing"));
}

TEST_F(ChildRun, ProgramThatCannotBeStarted)
{
    TempTree tree;
    tree.makeDir("dir");
    tree.writeFile("plain", "not executable");
    for (const std::string& program : {tree / "missing", tree / "dir", tree / "plain"}) {
        Outcome o = run(program);
        EXPECT_EQ(o.status, 1) << program;
        EXPECT_EQ(o.err, "Korvun tool - ERROR: CreateProcess failed!\nexec status 1\n") << program;
    }
    how.verbose = true;
    Outcome verbose = run(tree / "missing");
    EXPECT_EQ(verbose.status, 1);
    EXPECT_EQ(verbose.err, echoFor(tree / "missing") + "Korvun tool - ERROR: CreateProcess failed!\n" +
                               "Korvun tool - The preceding command-line caused an error\n");
}

TEST_F(ChildRun, PrintArgVector)
{
    OwnedArgVector vector;
    ASSERT_EQ(argVectorAppend(vector, "first"), Status::Ok);
    ASSERT_EQ(argVectorAppend(vector, "second"), Status::Ok);
    EXPECT_EQ(stderrOf([&] { printArgVector(*vector); }), "first second \n");
}

} // namespace
