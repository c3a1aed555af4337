// How the launcher finds its suite, its script and, without the interpreter,
// the fallback program.
#include "e2e/launcher_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST_F(Launcher, FoundThroughPathByItsBareName)
{
    addScript();
    ProcessResult r = suite.run(suite.cmd() + "/tool", {"tool", "x"},
                                ProcessOptions()
                                    .env({"PATH=/nonexistent::" + suite.cmd() + ":/usr/bin:/bin"})
                                    .in(suite.root()));
    ProbeReport probe = parseProbe(r.out);
    EXPECT_EQ(probe.args, (Args{interpreter(), perlLib(), script(), "x"}));
    EXPECT_EQ(probe.vars["ORLTGT"], suite.path("suite"));
}

TEST_F(Launcher, NotFoundAnywhere)
{
    // Started by a bare name that neither the current directory nor PATH holds.
    ProcessResult r = suite.run(suite.cmd() + "/tool", {"tool"});
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Korvun tool - ERROR: Cannot retrieve ORLTGT automatically,\n  please set ORLTGT variable\n");
    // With ORLTGT given it goes on, and the version report shows no cmd path.
    r = suite.run(suite.cmd() + "/tool", {"tool", "-VERSION"}, ProcessOptions().env({"ORLTGT=/t"}));
    EXPECT_EQ(r.out, versionReport("Korvun", "tool", "", "/t", suite.root()));
}

// Started with no argument at all (Linux puts an empty argument 0 in its
// place): status 10 even with ORLTGT given, a message that does not ask for
// ORLTGT, and the label names the running file (a copy's own name; for a
// link, the launcher it leads to), never an empty name.
TEST_F(Launcher, StartedWithoutArgumentZero)
{
    addScript();
    const std::string message = " - ERROR: Cannot tell which command this is: it was started without argument 0,\n"
                                "  please start it by its path or by its name through PATH\n";
    std::string copy = suite.addLauncher("copied", "suite/cmd", Suite::Install::Copy);
    const struct {
        std::string program;
        std::string label;
    } cases[] = {
        {copy, "copied"},
        {suite.cmd() + "/tool", launcherUnderTest().substr(launcherUnderTest().rfind('/') + 1)},
    };
    for (const auto& c : cases) {
        for (const auto& options : {ProcessOptions(), ProcessOptions().env({"ORLTGT=" + suite.path("suite")})}) {
            ProcessResult r = suite.run(c.program, {}, options);
            EXPECT_EQ(r.status, 10) << c.program;
            EXPECT_EQ(r.out, "") << c.program;
            EXPECT_EQ(r.err, "Korvun " + c.label + message) << c.program;
        }
    }
}

TEST_F(Launcher, DirectoryNotNamedCmd)
{
    std::string launcher = suite.addLauncher("tool", "suite/bin");
    suite.tree().writeFile("suite/bin/tool.pl", "");
    ProcessResult r = suite.run(launcher, {launcher});
    ProbeReport probe = parseProbe(r.out);
    EXPECT_EQ(probe.vars.count("ORLTGT"), 0u);
    EXPECT_EQ(probe.args.at(2), suite.path("suite/bin/tool.pl"));
}

TEST_F(Launcher, ScriptInCmdThenInLibScripts)
{
    ProcessResult r = suite.runTool("tool", {});
    EXPECT_EQ(parseProbe(r.out).args.at(2), suite.root() + "/lib/scripts/tool.pl") << "missing everywhere";
    suite.tree().writeFile("root/lib/scripts/tool.pl", "");
    r = suite.runTool("tool", {});
    EXPECT_EQ(parseProbe(r.out).args.at(2), suite.root() + "/lib/scripts/tool.pl");
    addScript();
    r = suite.runTool("tool", {});
    EXPECT_EQ(parseProbe(r.out).args.at(2), script());
}

TEST_F(Launcher, InstalledAsLinkOrCopyUnderAnyName)
{
    suite.addLauncher("hard", "suite/cmd", Suite::Install::HardLink);
    suite.addLauncher("copy.exe", "suite/cmd", Suite::Install::Copy);
    suite.addLauncher("my.tool", "suite/cmd", Suite::Install::Symlink);
    for (const char* name : {"hard", "copy.exe"}) {
        std::string base = std::string(name).substr(0, 4);
        suite.tree().writeFile("suite/cmd/" + base + ".pl", "");
        ProcessResult r = suite.runTool(name, {"z"});
        EXPECT_EQ(parseProbe(r.out).args.at(2), suite.cmd() + "/" + base + ".pl") << name;
    }
    // The script of my.tool is my.pl: the path is cut at its last dot.
    suite.tree().writeFile("suite/cmd/my.pl", "");
    EXPECT_EQ(parseProbe(suite.runTool("my.tool", {}).out).args.at(2), suite.cmd() + "/my.pl");
}

// Without the interpreter the launcher runs NAME_org from its own cmd
// directory; one planted in the current directory is never started.
TEST(Fallback, RunsNameOrgBesideTheLauncher)
{
    Suite suite(Suite::Interpreter::None);
    suite.addLauncher("tool");
    std::string cwd = suite.path("work");
    suite.tree().makeDir("work");
    suite.tree().writeFile("work/tool_org", "#!/bin/sh\necho PLANTED\n", true);
    ProcessResult missing = suite.runTool("tool", {"x"}, {{}, {}, cwd, ""});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "Korvun tool - ERROR: CreateProcess failed!\nKorvun tool - Cannot start \"" + suite.cmd() +
                               "/tool_org\": No such file or directory\nKorvun tool - Interpreter \"" + suite.root() +
                               "/bin/intel/win32/Korvunperl\" not found, so the fallback program was tried\n" +
                               "exec status 1\n");

    ASSERT_EQ(symlink(PROBE_BINARY, (suite.cmd() + "/tool_org").c_str()), 0);
    ProcessResult r = suite.runTool("tool", {"a b", "c"}, {{}, {}, cwd, ""});
    ProbeReport probe = parseProbe(r.out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(probe.args, (Args{suite.cmd() + "/tool_org", "\"a b\"", "c"}));
    EXPECT_EQ(probe.commandLine, suite.cmd() + "/tool_org \"\\\"a b\\\"\" c");
    ProcessResult dry = suite.runTool("tool", {"-##", "x"});
    EXPECT_EQ(dry.err, "\"" + suite.cmd() + "/tool_org\"  -## x\n");

    // Not knowing its own directory (ORLTGT given), the launcher has no
    // place for the fallback and starts nothing.
    ProcessResult lost = suite.run(suite.cmd() + "/tool", {"tool", "x"}, ProcessOptions().env({"ORLTGT=/t"}).in(cwd));
    EXPECT_EQ(lost.status, 1);
    EXPECT_EQ(lost.out, "");
}

// An interpreter path the system refuses for its length says so and runs
// nothing: the fallback program beside it must not start in its place.
TEST(Fallback, NeverTakenForAPathTooLong)
{
    Suite suite;
    suite.addLauncher("tool");
    std::string cwd = suite.path("work");
    suite.tree().makeDir("work");
    ASSERT_EQ(symlink(PROBE_BINARY, (cwd + "/tool_org").c_str()), 0);
    // One component longer than any file system takes.
    std::string bin = suite.path(std::string(300, 'b'));
    for (const char* lang : {"C", "de_DE.UTF-8"}) {
        ProcessResult r = suite.runTool("tool", {"x"},
                                        ProcessOptions().env({"ORLEMBIN=" + bin, std::string("LANG=") + lang}).in(cwd));
        EXPECT_EQ(r.status, 1) << lang;
        EXPECT_EQ(r.out, "") << lang;
        EXPECT_EQ(r.err, std::string(lang) == "C"
                             ? "Korvun tool - ERROR: Path too long for this system: " + bin + "/Korvunperl\n"
                             : "Korvun tool - FEHLER: Pfad zu lang für dieses System: " + bin + "/Korvunperl\n")
            << lang;
    }
}

} // namespace
