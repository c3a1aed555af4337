// Exit statuses and their messages, failed starts, and closed standard
// descriptors.
#include "e2e/launcher_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

TEST_F(Launcher, ExitStatusesAndTheirMessages)
{
    addScript();
    std::string args = interpreter() + " " + perlLib() + " " + script() + " a b ";
    const std::string following = "Korvun tool - The following command-line caused an error\n" + args + "\n";
    const struct {
        const char* variable;
        int status;
        std::string err;
    } cases[] = {
        {"PROBE_EXIT=0", 0, ""},
        {"PROBE_EXIT=8", 8, "exec status 8\n"},
        {"PROBE_EXIT=9", 9, "exec status 9\n" + following},
        {"PROBE_EXIT=255", 255, "exec status 255\n" + following},
        {"PROBE_EXIT=143", 143, "exec status 143\n" + following},
    };
    for (const auto& c : cases) {
        ProcessResult r = suite.runTool("tool", {"a", "b"}, ProcessOptions().env({c.variable}));
        EXPECT_EQ(r.status, c.status) << c.variable;
        EXPECT_EQ(r.signal, 0) << c.variable;
        EXPECT_EQ(r.err, c.err) << c.variable;
        EXPECT_TRUE(parseProbe(r.out).ran);
    }
    ProcessResult verbose = suite.runTool("tool", {"-VERB", "b"}, ProcessOptions().env({"PROBE_EXIT=9"}));
    EXPECT_EQ(verbose.status, 9);
    EXPECT_EQ(verbose.err, echoPrefix() + " -VERB b\nKorvun tool - The preceding command-line caused an error\n");
}

// A closed standard descriptor is not taken by a file of the launcher's
// (Qt's event descriptor once was, and swallowed the version report; the
// catalog helper's pipes are opened after the check): the
// launcher's own writes fail as on the closed descriptor, and the child
// finds it closed, as it would have been started directly. The interpreter
// is a shell script that reports which of 0, 1 and 2 it has.
TEST(Descriptors, ClosedOnesStayClosedAndOwnWritesFail)
{
    Suite suite(Suite::Interpreter::None);
    std::string launcher = suite.addLauncher("tool");
    std::string report = suite.path("descriptors");
    suite.tree().writeFile("root/bin/intel/win32/Korvunperl",
                           "#!/bin/sh\n"
                           "r=\n"
                           "for fd in 0 1 2; do\n"
                           "  if [ -e /proc/$$/fd/$fd ]; then r=\"$r$fd=open \"; else r=\"$r$fd=closed \"; fi\n"
                           "done\n"
                           "printf '%s' \"$r\" > \"$DESCRIPTORS\"\n",
                           true);
    const std::string version = versionReport("Korvun", "tool", suite.cmd(), suite.path("suite"), suite.root());
    const struct {
        const char* redirection;
        std::string seen;
        std::string versionOut;
        int versionStatus;
        std::string versionErr;
    } cases[] = {
        {"<&-", "0=closed 1=open 2=open ", version, 0, ""},
        {">&-", "0=open 1=closed 2=open ", "", 100, "Korvun tool - ERROR: Bad file descriptor\n"},
        {"2>&-", "0=open 1=open 2=closed ", version, 0, ""},
        {"> /dev/full", "0=open 1=open 2=open ", "", 100, "Korvun tool - ERROR: No space left on device\n"},
    };
    ProcessOptions options = ProcessOptions().env({"DESCRIPTORS=" + report});
    for (const auto& c : cases) {
        std::string command = std::string("exec \"$0\" \"$@\" ") + c.redirection;
        // The empty argument's warning starts the catalog helper, and its pipes, before the child runs.
        ProcessResult run = suite.run("/bin/sh", throughShell(command, launcher, {"", "x"}), options);
        EXPECT_EQ(run.status, 0) << c.redirection;
        std::ifstream seen(report);
        std::string line;
        std::getline(seen, line);
        EXPECT_EQ(line, c.seen) << c.redirection;
        std::remove(report.c_str());

        ProcessResult query = suite.run("/bin/sh", throughShell(command, launcher, {"-VERSION"}), options);
        EXPECT_EQ(query.status, c.versionStatus) << c.redirection;
        EXPECT_EQ(query.out, c.versionOut) << c.redirection;
        EXPECT_EQ(query.err, c.versionErr) << c.redirection;
    }
}

// A program that cannot be started keeps the line and status 1, and says
// which program it was and why; for the fallback, which interpreter was
// missing.
TEST(FailedStarts, SayWhy)
{
    Suite suite(Suite::Interpreter::None);
    suite.addLauncher("tool");
    suite.tree().writeFile("suite/cmd/tool.pl", "");
    const std::string interpreter = suite.root() + "/bin/intel/win32/Korvunperl";
    const std::string failed = "Korvun tool - ERROR: CreateProcess failed!\n";
    const std::string status = "exec status 1\n";

    ProcessResult r = suite.runTool("tool", {"x"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, failed + "Korvun tool - Cannot start \"" + suite.cmd() + "/tool_org\": No such file or directory\n" +
                         "Korvun tool - Interpreter \"" + interpreter +
                         "\" not found, so the fallback program was tried\n" + status);

    const std::string cannot = failed + "Korvun tool - Cannot start \"" + interpreter + "\": ";
    suite.tree().writeFile("root/bin/intel/win32/Korvunperl", "#!/bin/sh\nexit 0\n");
    r = suite.runTool("tool", {"x"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, cannot + "Permission denied\n" + status) << "not executable";

    suite.tree().writeFile("root/bin/intel/win32/Korvunperl", "exit 0\n", true);
    r = suite.runTool("tool", {"x"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, cannot + "Exec format error\n" + status) << "no #! line";

    // One argument may hold 128 KiB less its terminator. The launcher still
    // receives this one; the script would receive it with its quotes (the
    // argument holds a blank), two bytes too many.
    suite.tree().writeFile("root/bin/intel/win32/Korvunperl", "#!/bin/sh\nexit 0\n", true);
    std::string big = "a " + std::string(128 * 1024 - 3, 'b');
    r = suite.runTool("tool", {big});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, cannot + "Argument list too long\n" + status) << "over the system's limit";
    r = suite.runTool("tool", {big.substr(2)});
    EXPECT_EQ(r.status, 0) << "the same length without quotes: " << r.err;

    // The reason is the system's, in German where the system has it.
    ProcessResult german = suite.runTool("tool", {big}, ProcessOptions().env({"LANG=de_DE.UTF-8"}));
    const std::string head = "Korvun tool - FEHLER: CreateProcess fehlgeschlagen!\nKorvun tool - \"" + interpreter +
                             "\" kann nicht gestartet werden: ";
    EXPECT_EQ(german.err.substr(0, head.size()), head) << german.err;
    EXPECT_EQ(german.err.substr(german.err.size() - status.size() - 1), "\n" + status) << german.err;
}

} // namespace
