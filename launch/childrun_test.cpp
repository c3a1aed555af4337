/*
 * Tests runChild and reportOutcome together on a probe program whose exit code comes from
 * PROBE_EXIT and whose death signal comes from PROBE_SIGNAL, checking each run's exit status and
 * every byte written to stderr. The fixture gives the launcher the process arguments "tool" and "x
 * y" and builds the expected echo with the same builder that runChild uses. Each run captures
 * stdout and throws it away, so only stderr is compared. The cases cover plain statuses, verbose
 * mode, platform-specific ends, a dry run, programs that cannot start and the items line.
 */
#include "base/strings.h"
#include "launch/childrun.h"
#include "launch/cmdline.h"
#include "platform/platform.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

class ChildRun : public testing::Test {
protected:
    void SetUp() override
    {
        how.process = ProcessArguments{2, processArguments};
        // echoFor reads how.process, so it must run after the line above sets it.
        echo = echoFor(probe);
    }

    struct Outcome {
        int status;
        std::string err;
        int signal; // the death signal the run passed up, 0 for none
    };

    // Runs program with one more item "x y", then reports how it ended.
    Outcome run(const std::string& program, const char* exitCode = "0", const char* missingInterpreter = nullptr)
    {
        // The guard is scoped to this call, so each run sees only its own exit code.
        EnvGuard code("PROBE_EXIT", exitCode);
        OwnedArgVector vector;
        EXPECT_EQ(argVectorAppend(vector, program.c_str()), Status::Ok);
        EXPECT_EQ(argVectorAppend(vector, "x y"), Status::Ok);
        OwnedString interpreter;
        if (missingInterpreter) {
            EXPECT_EQ(stringDuplicate(interpreter, missingInterpreter), Status::Ok);
        }
        // A status of -1 shows that the lambda never reached exitStatus.
        Outcome outcome{-1, "", 0};
        // The child's stdout is captured so that it stays out of the test output; its text is
        // never checked.
        testing::internal::CaptureStdout();
        outcome.err = stderrOf([&] {
            // A leadingCount of 1 makes only the program a quoted leading item; the tail comes
            // from the raw command line built from processArguments.
            LaunchOutcome end = runChild(std::move(vector), 1, std::move(interpreter), how, say);
            outcome.status = exitStatus(end);
            reportOutcome(end, outcome.status, how.verbose, say);
            // For ChildSignalled the outcome's code is the signal number; for any other end this
            // field stays 0.
            outcome.signal = end.end == LaunchEnd::ChildSignalled ? end.code : 0;
        });
        testing::internal::GetCapturedStdout();
        return outcome;
    }

    // The echo is the command line that the builder makes for the program.
    std::string echoFor(const std::string& program) const
    {
        // There is one leading item, as in runChild's call with a leadingCount of 1.
        const char* leading[] = {program.c_str()};
        OwnedString line;
        EXPECT_EQ(buildChildCommandLine(how.process, leading, 1, line), Status::Ok);
        return std::string(line.get()) + "\n";
    }

    const char* processArguments[3] = {"tool", "x y", nullptr};
    RunOptions how;
    MessageWriter say{CatalogSource{}, "tool", Product::Korvun};
    const std::string probe = PROBE_BINARY;
    std::string echo; // set once the raw command line is saved
};

TEST_F(ChildRun, StatusesWithoutVerbose)
{
    // itemsLine ends each item with a space, so the program and "x y" give "probe x y \n".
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
    // In verbose mode every failing status gives the echo and then the preceding line, with no
    // status line.
    for (const char* code : {"1", "8", "9", "255"}) {
        Outcome o = run(probe, code);
        EXPECT_EQ(o.status, std::stoi(code));
        EXPECT_EQ(o.err, echo + preceding) << code;
    }
    Outcome ok = run(probe, "0");
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.err, echo);
}

// The ends that only one platform has: death by signal on POSIX (passed up
// for the launcher to die the same way; the normal ends of a program are
// not reported); on Windows the exit code -1 (status 2) and codes with the
// top bit set (negative).
TEST_F(ChildRun, PlatformSpecificEnds)
{
    const std::string following = "Korvun tool - The following command-line caused an error\n" + probe + " x y \n";
    const std::string preceding = "Korvun tool - The preceding command-line caused an error\n";
    // An empty executable suffix is the test's sign that it runs on POSIX.
    if (platformExecutableSuffix()[0] == '\0') {
        const struct {
            int signal;
            bool quiet;
        } cases[] = {{1, true}, {2, true}, {3, true}, {13, true}, {15, true}, {6, false}, {9, false}, {11, false}};
        for (const auto& c : cases) {
            EnvGuard signal("PROBE_SIGNAL", std::to_string(c.signal).c_str());
            std::string status = std::to_string(128 + c.signal);
            how.verbose = false;
            Outcome o = run(probe);
            EXPECT_EQ(o.status, 128 + c.signal);
            EXPECT_EQ(o.signal, c.signal);
            EXPECT_EQ(o.err, c.quiet ? "" : "exec status " + status + "\n" + following) << c.signal;
            how.verbose = true;
            Outcome verbose = run(probe);
            EXPECT_EQ(verbose.signal, c.signal);
            EXPECT_EQ(verbose.err, echo + preceding) << c.signal;
        }
        // 130 equals 128 + 2, but an exit with that code is not a death by signal.
        Outcome exited = run(probe, "130");
        EXPECT_EQ(exited.signal, 0) << "an exit with 130 is no death by signal";
        return;
    }
    // An exit code of 0xFFFFFFFF becomes status 2, inside 0..8, so no command line is written;
    // 0x80000001 stays negative, so the command line is written.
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
    // The program does not exist, yet a dry run starts nothing, so the run ends with status 0 and
    // only the echo is written.
    Outcome o = run(tree / "missing");
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, echoFor(tree / "missing"));
}

// The failure keeps its line and status 1, and says which program could not
// be started and why; the exact Windows texts are checked under Wine.
TEST_F(ChildRun, ProgramThatCannotBeStarted)
{
    const bool posix = platformExecutableSuffix()[0] == '\0';
    TempTree tree;
    tree.makeDir("dir");
    tree.writeFile("plain", "not executable");
    tree.writeFile("text", "no interpreter line\n", true);
    const struct {
        std::string program;
        int error; // POSIX
    } cases[] = {{tree / "missing", ENOENT}, {tree / "dir", EACCES}, {tree / "plain", EACCES}, {tree / "text", ENOEXEC}};
    const std::string failed = "Korvun tool - ERROR: CreateProcess failed!\n";
    std::string missingReason;
    for (const auto& c : cases) {
        Outcome o = run(c.program);
        EXPECT_EQ(o.status, 1) << c.program;
        const std::string cannot = "Korvun tool - Cannot start \"" + c.program + "\": ";
        // An rfind at position 0 tests whether the output starts with the two failure lines.
        ASSERT_EQ(o.err.rfind(failed + cannot, 0), 0u) << o.err;
        std::string reason = o.err.substr(failed.size() + cannot.size());
        // The 15 bytes are "\n", then "exec status 1\n"; the reason must have at least one byte
        // before them.
        ASSERT_GE(reason.size(), 16u) << o.err;
        EXPECT_EQ(reason.substr(reason.size() - 15), "\nexec status 1\n") << o.err;
        reason.resize(reason.size() - 15);
        if (posix)
            EXPECT_EQ(reason, std::strerror(c.error)) << c.program;
        else
            EXPECT_FALSE(reason.empty() || reason.find('\n') != std::string::npos) << o.err;
        if (missingReason.empty())
            missingReason = reason;
    }
    how.verbose = true;
    // In verbose mode a start failure with a missing interpreter writes the echo, both failure
    // lines and the interpreter line, then the preceding line in place of the status line.
    Outcome verbose = run(tree / "missing", "0", "/suite/Korvunperl");
    EXPECT_EQ(verbose.status, 1);
    EXPECT_EQ(verbose.signal, 0);
    EXPECT_EQ(verbose.err, echoFor(tree / "missing") + failed + "Korvun tool - Cannot start \"" + tree / "missing" +
                               "\": " + missingReason + "\nKorvun tool - Interpreter \"/suite/Korvunperl\" not " +
                               "found, so the fallback program was tried\n" +
                               "Korvun tool - The preceding command-line caused an error\n");
}

TEST_F(ChildRun, ItemsLine)
{
    OwnedArgVector vector;
    ASSERT_EQ(argVectorAppend(vector, "first"), Status::Ok);
    ASSERT_EQ(argVectorAppend(vector, "second"), Status::Ok);
    EXPECT_EQ(stderrOf([&] { say.itemsLine(stderr, vector->items, vector->count); }), "first second \n");
}

} // namespace
