// The built launcher run as a user runs it, in temporary suites.
#include "e2e/suite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {

using Args = std::vector<std::string>;

std::string versionReport(const std::string& label, const std::string& name, const std::string& cmd,
                          const std::string& target, const std::string& root)
{
    return label + " " + name + " - INFO\n" + "  Product version   : 8.2.0.1.070.020\n" + "  Current settings  :\n" +
           "    Path to cmd     = " + cmd + "\n" + "    ORLTGT          = " + target + "\n" +
           "    KORVUNDIR       = " + root + "\n";
}

class Launcher : public testing::Test {
protected:
    Suite suite;
    void SetUp() override { suite.addLauncher("tool"); }
    std::string interpreter() const { return suite.root() + "/bin/intel/win32/Korvunperl"; }
    std::string perlLib() const { return "-I" + suite.root() + "/lib/perl"; }
    std::string script() const { return suite.cmd() + "/tool.pl"; }
    std::string echoPrefix() const
    {
        return "\"" + interpreter() + "\" \"" + perlLib() + "\" \"" + script() + "\" ";
    }
    void addScript() const { suite.tree().writeFile("suite/cmd/tool.pl", "exit 0;\n"); }
};

TEST_F(Launcher, VersionQueryAndItsLookAlikes)
{
    std::string report = versionReport("Korvun", "tool", suite.cmd(), suite.path("suite"), suite.root());
    for (const char* option : {"-VERSION", "-version", "-VERS", "-ver", "-V", "-v"}) {
        ProcessResult r = suite.runTool("tool", {option});
        EXPECT_EQ(r.status, 0) << option;
        EXPECT_EQ(r.out, report) << option;
        EXPECT_EQ(r.err, "") << option;
    }
    // Not the version query: the script runs, in verbose mode for -verb and -V x.
    addScript();
    for (const Args& args : {Args{"-verb"}, Args{"-V", "x"}, Args{"-VERSIONS"}}) {
        ProcessResult r = suite.runTool("tool", args);
        ProbeReport probe = parseProbe(r.out);
        EXPECT_TRUE(probe.ran) << args[0];
        EXPECT_EQ(Args(probe.args.begin() + 3, probe.args.end()), args);
        bool verbose = args[0] != "-VERSIONS";
        EXPECT_EQ(probe.vars.count("ORLEMSTUDIO_VERBOSE"), verbose ? 1u : 0u) << args[0];
    }
}

TEST_F(Launcher, OptionWarningsStillPassTheArgument)
{
    addScript();
    ProcessResult r = suite.runTool("tool", {"-"});
    EXPECT_EQ(r.err, "Korvun tool - WARNING: Ambiguous option \"-\", do you mean -VERSION ?\n"
                     "                          or do you mean -VERBOSE ?\n");
    EXPECT_EQ(parseProbe(r.out).args.back(), "-");
    r = suite.runTool("tool", {""});
    EXPECT_EQ(r.err, "Korvun tool - WARNING: Unknown option \"\" ignored\n"
                     "Korvun tool - WARNING: Unknown option \"\" ignored\n");
    // The empty argument stands as "" on the raw line; a run of quotes is cut
    // to its first, so the script receives one double quote, as on Windows.
    EXPECT_EQ(parseProbe(r.out).args.back(), "\"");
    r = suite.runTool("tool", {"-", "-"});
    EXPECT_EQ(r.err, "Korvun tool - WARNING: Ambiguous option \"-\", do you mean -VERBOSE ?\n"
                     "                          or do you mean -VERBOSE ?\n");
    EXPECT_EQ(r.status, 0);
}

TEST_F(Launcher, OptionsAnywhereAndExports)
{
    addScript();
    ProcessResult quiet = suite.runTool("tool", {"a", "b"});
    ProbeReport probe = parseProbe(quiet.out);
    EXPECT_EQ(quiet.err, "");
    EXPECT_EQ(probe.args, (Args{interpreter(), perlLib(), script(), "a", "b"}));
    EXPECT_EQ(probe.vars["ORLEMBIN"], suite.root() + "/bin/intel/win32");
    EXPECT_EQ(probe.vars["ORLTGT"], suite.path("suite"));
    EXPECT_EQ(probe.vars.count("ORLEMSTUDIO_VERBOSE"), 0u);

    ProcessResult verbose = suite.runTool("tool", {"a", "-VERBOSE", "b"});
    probe = parseProbe(verbose.out);
    EXPECT_EQ(verbose.err, echoPrefix() + " a -VERBOSE b\n");
    EXPECT_EQ(probe.args, (Args{interpreter(), perlLib(), script(), "a", "-VERBOSE", "b"}));
    EXPECT_EQ(probe.vars["ORLEMSTUDIO_VERBOSE"], "on");

    for (const char* dry : {"-##", "-###x"}) {
        ProcessResult r = suite.runTool("tool", {"a", dry});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "") << "the child must not run";
        EXPECT_EQ(r.err, echoPrefix() + " a " + dry + "\n");
    }
}

TEST_F(Launcher, GivenVariablesAreKept)
{
    addScript();
    ProcessResult r = suite.runTool("tool", {}, {{"ORLTGT=/given//target", "ORLEMBIN=" + suite.root() + "/bin/intel/win32/"}, {}, "", ""});
    ProbeReport probe = parseProbe(r.out);
    EXPECT_EQ(probe.vars["ORLTGT"], "/given//target");
    EXPECT_EQ(probe.vars["ORLEMBIN"], suite.root() + "/bin/intel/win32/");
    ProcessResult report = suite.runTool("tool", {"-v"}, {{"ORLTGT=/given//target"}, {}, "", ""});
    EXPECT_EQ(report.out, versionReport("Korvun", "tool", suite.cmd(), "/given//target", suite.root()));
}

TEST_F(Launcher, FoundThroughPathByItsBareName)
{
    addScript();
    ProcessResult r = suite.run(suite.cmd() + "/tool", {"tool", "x"},
                                {{"PATH=/nonexistent::" + suite.cmd() + ":/usr/bin:/bin"}, {}, suite.root(), ""});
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
    r = suite.run(suite.cmd() + "/tool", {"tool", "-VERSION"}, {{"ORLTGT=/t"}, {}, "", ""});
    EXPECT_EQ(r.out, versionReport("Korvun", "tool", "", "/t", suite.root()));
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
        {"PROBE_SIGNAL=15", 143, "exec status 143\n" + following},
        {"PROBE_SIGNAL=6", 134, "exec status 134\n" + following},
    };
    for (const auto& c : cases) {
        ProcessResult r = suite.runTool("tool", {"a", "b"}, {{c.variable}, {}, "", ""});
        EXPECT_EQ(r.status, c.status) << c.variable;
        EXPECT_EQ(r.err, c.err) << c.variable;
        EXPECT_TRUE(parseProbe(r.out).ran);
    }
    ProcessResult verbose = suite.runTool("tool", {"-VERB", "b"}, {{"PROBE_EXIT=9"}, {}, "", ""});
    EXPECT_EQ(verbose.status, 9);
    EXPECT_EQ(verbose.err, echoPrefix() + " -VERB b\nKorvun tool - The preceding command-line caused an error\n");
}

TEST(Fallback, RunsNameOrgWithoutTheInterpreter)
{
    Suite suite(Suite::Interpreter::None);
    suite.addLauncher("tool");
    std::string cwd = suite.path("work");
    suite.tree().makeDir("work");
    ASSERT_EQ(symlink(PROBE_BINARY, (cwd + "/tool_org").c_str()), 0);
    ProcessResult r = suite.runTool("tool", {"a b", "c"}, {{}, {}, cwd, ""});
    ProbeReport probe = parseProbe(r.out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(probe.args, (Args{"tool_org", "\"a b\"", "c"}));
    EXPECT_EQ(probe.commandLine, "tool_org \"\\\"a b\\\"\" c");

    ProcessResult missing = suite.runTool("tool", {"x"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "Korvun tool - ERROR: CreateProcess failed!\nexec status 1\n");
    ProcessResult dry = suite.runTool("tool", {"-##", "x"});
    EXPECT_EQ(dry.err, "\"tool_org\"  -## x\n");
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
        ProcessResult r = suite.runTool("tool", {"x"}, {{"ORLEMBIN=" + bin, std::string("LANG=") + lang}, {}, cwd, ""});
        EXPECT_EQ(r.status, 1) << lang;
        EXPECT_EQ(r.out, "") << lang;
        EXPECT_EQ(r.err, std::string(lang) == "C"
                             ? "Korvun tool - ERROR: Path too long for this system: " + bin + "/Korvunperl\n"
                             : "Korvun tool - FEHLER: Pfad zu lang für dieses System: " + bin + "/Korvunperl\n")
            << lang;
    }
}

TEST(Catalogs, RootUnsetEmptyOrAFile)
{
    Suite suite;
    std::string launcher = suite.addLauncher("tool");
    for (const char* root : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
        ProcessOptions options;
        if (root)
            options.setEnv = {std::string("KORVUNDIR=") + root};
        else
            options.unsetEnv = {"KORVUNDIR"};
        ProcessResult r = suite.run(launcher, {launcher, "-V"}, options);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Fatal Error: please setup KORVUNDIR environment variable.\n");
    }
    suite.tree().writeFile("file/lib/locale", "");
    ProcessResult r = suite.run(launcher, {launcher}, {{"KORVUNDIR=" + suite.path("file")}, {}, "", ""});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Fatal Error: directory doesn't exist '" + suite.path("file") + "/lib/locale'\n");
}

TEST(Catalogs, GermanMessagesAndTheDeliveryMark)
{
    Suite suite;
    suite.addLauncher("tool");
    ProcessOptions german{{"LANG=de_DE.UTF-8"}, {}, "", ""};
    ProcessResult r = suite.runTool("tool", {"-V"}, german);
    EXPECT_EQ(r.out, "Korvun tool - INFO\n  Produktversion    : 8.2.0.1.070.020\n  Aktuelle Werte    :\n"
                     "    Pfad zu cmd     = " + suite.cmd() + "\n    ORLTGT          = " + suite.path("suite") +
                         "\n    KORVUNDIR       = " + suite.root() + "\n");
    suite.tree().writeFile("root/bin/intel/win32/delivery.mark", "M+VQ\n");
    r = suite.runTool("tool", {""}, german);
    EXPECT_EQ(r.err, "M+VQ tool - WARNUNG: Unbekannte Option \"\" ignoriert\n"
                     "M+VQ tool - WARNUNG: Unbekannte Option \"\" ignoriert\n");
    r = suite.runTool("tool", {"x"}, {{"PROBE_EXIT=3"}, {}, "", ""});
    EXPECT_EQ(r.err, "exec status 3\n");
    r = suite.runTool("tool", {"-verbose"}, {{"PROBE_EXIT=3"}, {}, "", ""});
    std::string echo = "\"" + suite.root() + "/bin/intel/win32/Korvunperl\" \"-I" + suite.root() + "/lib/perl\" \"" +
                       suite.root() + "/lib/scripts/tool.pl\"  -verbose\n";
    EXPECT_EQ(r.err, echo + "M+VQ tool - The preceding command-line caused an error\n");
}

// The real Perl runs real scripts: arguments arrive as the script's @ARGV,
// quoted ones with their quotes as on Windows, and the script's status and
// output come through.
TEST(Perl, ScriptsRunWithTheSuiteInterpreter)
{
    Suite suite(Suite::Interpreter::Perl);
    suite.addLauncher("tool");
    suite.tree().writeFile("root/lib/perl/Greeting.pm", "package Greeting; sub hello { 'hello' } 1;\n");
    suite.tree().writeFile("suite/cmd/tool.pl",
                           "use Greeting; print Greeting::hello(), \"\\n\";\n"
                           "print \"[$_]\\n\" for @ARGV;\n"
                           "print \"ORLTGT=$ENV{ORLTGT}\\n\";\n"
                           "print STDERR \"to stderr\\n\";\n"
                           "exit($ENV{STATUS} // 0);\n");
    ProcessResult r = suite.runTool("tool", {"plain", "with space", "say \"hi\"", "C:\\dir\\", "\xC3\xA9"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "hello\n[plain]\n[\"with space\"]\n[\"say \\\"hi\\\"\"]\n[C:\\dir\\]\n[\xC3\xA9]\nORLTGT=" +
                         suite.path("suite") + "\n");
    EXPECT_EQ(r.err, "to stderr\n");

    r = suite.runTool("tool", {}, {{"STATUS=42"}, {}, "", ""});
    EXPECT_EQ(r.status, 42);
    EXPECT_EQ(r.err, "to stderr\nexec status 42\nKorvun tool - The following command-line caused an error\n" +
                         suite.root() + "/bin/intel/win32/Korvunperl -I" + suite.root() + "/lib/perl " + suite.cmd() +
                         "/tool.pl \n");

    // A script that exists nowhere: Perl says so and fails with status 2.
    suite.addLauncher("gone");
    r = suite.runTool("gone", {});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Can't open perl script"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("exec status 2\n"), std::string::npos) << r.err;
}

bool waitForFile(const std::string& path)
{
    for (int i = 0; i < 500; ++i) {
        if (access(path.c_str(), F_OK) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Ctrl-C reaches the whole foreground process group: the child decides, and
// the launcher survives to return its status. SIGTERM sent to the launcher
// alone is passed on to the child.
TEST(Signals, InterruptAndTermination)
{
    Suite suite;
    std::string launcher = suite.addLauncher("tool");
    suite.tree().writeFile("suite/cmd/tool.pl", "");
    const struct {
        int signal;
        bool wholeGroup;
        int status;
        std::string err;
    } cases[] = {
        {SIGINT, true, 130, "exec status 130\n"},
        {SIGTERM, false, 143, "exec status 143\n"},
        {SIGHUP, false, 129, "exec status 129\n"},
    };
    for (const auto& c : cases) {
        std::string ready = suite.path("ready" + std::to_string(c.signal));
        ProcessResult result;
        pid_t group = 0;
        std::thread runner([&] {
            // setsid through a shell gives the launcher and its child a group of their own.
            result = suite.run("/usr/bin/setsid", {"setsid", "-w", launcher},
                               {{"PROBE_READY=" + ready}, {}, "", ""});
        });
        ASSERT_TRUE(waitForFile(ready));
        std::string pgrep = "pgrep -f -o '^" + launcher + "$'";
        FILE* pipe = popen(pgrep.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        ASSERT_EQ(fscanf(pipe, "%d", &group), 1);
        pclose(pipe);
        kill(c.wholeGroup ? -group : group, c.signal);
        runner.join();
        EXPECT_EQ(result.status, c.status) << c.signal;
        EXPECT_EQ(result.err.substr(0, c.err.size()), c.err) << c.signal << ": " << result.err;
    }
}

} // namespace
