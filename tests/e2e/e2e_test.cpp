// The built launcher run as a user runs it, in temporary suites.
#include "e2e/suite.h"
#include "support/argument_vectors.h"
#include "support/forwarding.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <random>
#include <sys/stat.h>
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
        {"PROBE_EXIT=143", 143, "exec status 143\n" + following},
    };
    for (const auto& c : cases) {
        ProcessResult r = suite.runTool("tool", {"a", "b"}, {{c.variable}, {}, "", ""});
        EXPECT_EQ(r.status, c.status) << c.variable;
        EXPECT_EQ(r.signal, 0) << c.variable;
        EXPECT_EQ(r.err, c.err) << c.variable;
        EXPECT_TRUE(parseProbe(r.out).ran);
    }
    ProcessResult verbose = suite.runTool("tool", {"-VERB", "b"}, {{"PROBE_EXIT=9"}, {}, "", ""});
    EXPECT_EQ(verbose.status, 9);
    EXPECT_EQ(verbose.err, echoPrefix() + " -VERB b\nKorvun tool - The preceding command-line caused an error\n");
}

// What the user types reaches the script: each argument as one, an argument
// that needed quotes in its Windows rendering, a '>' inside quotes included;
// nothing merges, splits or appears.
TEST_F(Launcher, QuotedGreaterThanNeitherMergesNorSplits)
{
    addScript();
    const struct {
        Args args;
        Args forwarded;
    } cases[] = {
        {{"--title", "\"> --evil \""}, {"--title", "\"\\\"> --evil \\\"\""}},
        {{"size > 10 and name = \"x y\""}, {"\"size > 10 and name = \\\"x y\\\"\""}},
        {{"\">", "a"}, {"\"\\\">\"", "a"}},
        {{"a\tb", "x>y", "\"x>y\" z", ""}, {"\"a\tb\"", "x>y", "\"\\\"x>y\\\" z\"", "\""}},
    };
    for (const auto& c : cases) {
        Args expected = {interpreter(), perlLib(), script()};
        expected.insert(expected.end(), c.forwarded.begin(), c.forwarded.end());
        EXPECT_EQ(parseProbe(suite.runTool("tool", c.args).out).args, expected) << c.args.at(0);
    }
}

// Random argument vectors over quotes, backslashes, '>' and blanks arrive
// as their rendered tokens, with runs of quotes shortened.
TEST_F(Launcher, RandomArgumentVectorsArriveWhole)
{
    addScript();
    std::mt19937 random(2026);
    const std::string alphabet = "ab \t\"\\>";
    for (int round = 0; round < 1000; ++round) {
        Args argv = randomArguments(random, alphabet, 6, 8);
        argv[0] = suite.cmd() + "/tool";
        Args expected = {interpreter(), perlLib(), script()};
        for (const std::string& token : forwardedArguments(renderWindows(argv)))
            expected.push_back(token);
        ASSERT_EQ(expected.size(), argv.size() + 2) << renderWindows(argv);
        ProcessResult r = suite.runTool("tool", Args(argv.begin() + 1, argv.end()));
        EXPECT_EQ(parseProbe(r.out).args, expected) << renderWindows(argv);
    }
}

// A suite below a directory whose name holds a double quote: interpreter,
// include option and script stay three arguments; argument 0 loses the quote
// (the runtime's program-name rule drops quotes), the program still starts.
TEST(QuoteInPath, SuiteBelowADirectoryWithAQuote)
{
    Suite probeSuite(Suite::Interpreter::Probe, "q\"x");
    probeSuite.addLauncher("tool");
    probeSuite.tree().writeFile("q\"x/suite/cmd/tool.pl", "");
    ProbeReport probe = parseProbe(probeSuite.runTool("tool", {"a", "b"}).out);
    std::string interpreter = probeSuite.root() + "/bin/intel/win32/Korvunperl";
    interpreter.erase(interpreter.find('"'), 1);
    EXPECT_EQ(probe.args, (Args{interpreter, "-I" + probeSuite.root() + "/lib/perl", probeSuite.cmd() + "/tool.pl",
                                "a", "b"}));

    Suite suite(Suite::Interpreter::Perl, "q\"x");
    suite.addLauncher("tool");
    suite.tree().writeFile("q\"x/root/lib/perl/Greeting.pm", "package Greeting; sub hello { 'hello' } 1;\n");
    suite.tree().writeFile("q\"x/suite/cmd/tool.pl",
                           "use Greeting; print Greeting::hello(), \"\\n\";\nprint \"[$_]\\n\" for @ARGV;\n");
    ProcessResult r = suite.runTool("tool", {"a", "b"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "hello\n[a]\n[b]\n");
    EXPECT_EQ(r.err, "");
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
    ProcessResult lost = suite.run(suite.cmd() + "/tool", {"tool", "x"}, {{"ORLTGT=/t"}, {}, cwd, ""});
    EXPECT_EQ(lost.status, 1);
    EXPECT_EQ(lost.out, "");
}

// Files planted in the current directory, against how the launcher was
// started: none of them is ever used. Each planted program would print
// PLANTED; the probe reports what really ran.
TEST(Trust, PlantedFilesInTheCurrentDirectoryAreNeverUsed)
{
    Suite suite;
    suite.addLauncher("tool");
    suite.tree().writeFile("suite/cmd/tool.pl", "");
    suite.tree().writeFile("root/lib/scripts/tool.pl", "");
    const std::string planted = "#!/bin/sh\necho PLANTED\n";
    const std::string interpreter = suite.root() + "/bin/intel/win32/Korvunperl";
    const std::string inCmd = suite.cmd() + "/tool.pl", inLib = suite.root() + "/lib/scripts/tool.pl";
    const std::string onPath = "PATH=" + suite.cmd() + ":/usr/bin:/bin";
    const struct {
        const char* what;
        std::vector<std::string> files; // "dir/" makes a directory
        std::vector<std::string> env;
        int status;
        std::string script; // empty: no child ran
        const char* target; // null: ORLTGT not exported by the launcher
    } cases[] = {
        {"interpreter", {"Korvunperl"}, {onPath}, 0, inCmd, "suite"},
        {"directory named like the interpreter", {"Korvunperl/"}, {onPath}, 0, inCmd, "suite"},
        {"tool directory and tool.pl", {"tool/", "tool.pl"}, {onPath}, 0, inCmd, "suite"},
        {"tool file and tool.pl", {"tool", "tool.pl"}, {onPath}, 0, inCmd, "suite"},
        {"launcher not found, ORLTGT given", {"tool.pl", "tool/"}, {"ORLTGT=/given"}, 0, inLib, "/given"},
        {"launcher not found", {"tool", "tool.pl"}, {}, 10, "", nullptr},
        // PATH names the current directory first: the shell would find the
        // planted tool there, which is not the running launcher.
        {"PATH says . and a planted tool", {"tool", "tool.pl"}, {"PATH=.:" + suite.cmd()}, 10, "", nullptr},
    };
    int row = 0;
    for (const auto& c : cases) {
        std::string cwd = "work" + std::to_string(row++);
        suite.tree().makeDir(cwd);
        for (const std::string& file : c.files) {
            if (file.back() == '/')
                suite.tree().makeDir(cwd + "/" + file);
            else
                suite.tree().writeFile(cwd + "/" + file, planted, true);
        }
        ProcessResult r = suite.run(suite.cmd() + "/tool", {"tool", "x"}, {c.env, {}, suite.path(cwd), ""});
        ProbeReport probe = parseProbe(r.out);
        EXPECT_EQ(r.out.find("PLANTED"), std::string::npos) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.err;
        if (c.script.empty()) {
            EXPECT_FALSE(probe.ran) << c.what;
            continue;
        }
        EXPECT_EQ(probe.args, (Args{interpreter, "-I" + suite.root() + "/lib/perl", c.script, "x"})) << c.what;
        std::string target = c.target && c.target[0] == '/' ? c.target : suite.path(c.target ? c.target : "");
        EXPECT_EQ(probe.vars.count("ORLTGT") ? probe.vars["ORLTGT"] : "(unset)", c.target ? target : "(unset)")
            << c.what;
    }
}

// The interpreter and the fallback program planted in the current directory,
// reached through every PATH form that names it or a directory below it:
// the launcher's own searches never look there. The suite's interpreter runs
// every time; without it, the fallback beside the launcher.
TEST(Trust, PathFormsThatNameTheCurrentDirectory)
{
    const std::string planted = "#!/bin/sh\necho PLANTED\n";
    const char* unset = nullptr;
    const struct {
        const char* path;
        const char* home;
    } cases[] = {
        {":/usr/bin:/bin", unset},     // an empty entry first
        {"/usr/bin::/bin", unset},     // an empty entry inside
        {"/usr/bin:/bin:", unset},     // a trailing separator
        {".:/usr/bin", unset},
        {"rel:/usr/bin", unset},       // relative
        {"~/bin:/usr/bin", unset},     // HOME unset
        {"~/bin:/usr/bin", ""},        // HOME empty
        {"~/bin:/usr/bin", "rel"},     // HOME relative
        {"~root/bin:/usr/bin", unset}, // another user's home is never expanded
    };
    for (Suite::Interpreter interpreter : {Suite::Interpreter::Probe, Suite::Interpreter::None}) {
        Suite suite(interpreter);
        suite.addLauncher("tool");
        suite.tree().writeFile("suite/cmd/tool.pl", "");
        if (interpreter == Suite::Interpreter::None) {
            ASSERT_EQ(symlink(PROBE_BINARY, (suite.cmd() + "/tool_org").c_str()), 0);
        }
        for (const char* file : {"Korvunperl", "tool_org", "rel/Korvunperl", "rel/bin/Korvunperl",
                                 "~/bin/Korvunperl", "~root/bin/Korvunperl"})
            suite.tree().writeFile(std::string("work/") + file, planted, true);
        const Args expected = interpreter == Suite::Interpreter::Probe
                                  ? Args{suite.root() + "/bin/intel/win32/Korvunperl", "-I" + suite.root() + "/lib/perl",
                                         suite.cmd() + "/tool.pl", "x"}
                                  : Args{suite.cmd() + "/tool_org", "x"};
        for (const auto& c : cases) {
            ProcessOptions options{{std::string("PATH=") + c.path}, {}, suite.path("work"), ""};
            if (c.home)
                options.setEnv.push_back(std::string("HOME=") + c.home);
            else
                options.unsetEnv.push_back("HOME");
            ProcessResult r = suite.runTool("tool", {"x"}, options);
            std::string what = std::string(c.path) + " HOME=" + (c.home ? c.home : "(unset)");
            EXPECT_EQ(r.out.find("PLANTED"), std::string::npos) << what;
            EXPECT_EQ(r.status, 0) << what << "\n" << r.err;
            EXPECT_EQ(parseProbe(r.out).args, expected) << what;
        }
    }

    // A full PATH entry that holds an interpreter is still the user's choice.
    Suite suite;
    suite.addLauncher("tool");
    suite.tree().writeFile("suite/cmd/tool.pl", "");
    suite.tree().makeDir("perl");
    ASSERT_EQ(symlink(PROBE_BINARY, suite.path("perl/Korvunperl").c_str()), 0);
    ProcessResult r = suite.runTool("tool", {"x"}, {{"PATH=" + suite.path("perl") + ":/usr/bin:/bin"}, {}, "", ""});
    ProbeReport probe = parseProbe(r.out);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(probe.args, (Args{suite.path("perl/Korvunperl"), "-I" + suite.root() + "/lib/perl",
                                suite.cmd() + "/tool.pl", "x"}));
    EXPECT_EQ(probe.vars["ORLEMBIN"], suite.path("perl"));
}

// A user's link elsewhere leads to the suite's cmd directory; suites whose
// cmd/tool links to one shared launcher each stay their own.
TEST(Trust, SymbolicLinksFromOtherDirectories)
{
    Suite suite;
    std::string tool = suite.addLauncher("tool");
    suite.tree().writeFile("suite/cmd/tool.pl", "");
    suite.tree().makeDir("home/bin");
    suite.tree().makeDir("home/bin2");
    // home/bin/tool -> suite/cmd/tool; home/bin2/tool -> ../bin/tool, two hops.
    ASSERT_EQ(symlink(tool.c_str(), suite.path("home/bin/tool").c_str()), 0);
    ASSERT_EQ(symlink("../bin/tool", suite.path("home/bin2/tool").c_str()), 0);
    for (const char* directory : {"home/bin", "home/bin2"}) {
        ProcessResult r = suite.run(suite.path(directory) + "/tool", {"tool", "x"},
                                    {{"PATH=" + suite.path(directory) + ":/usr/bin:/bin"}, {}, "", ""});
        ProbeReport probe = parseProbe(r.out);
        EXPECT_EQ(probe.args.at(2), suite.cmd() + "/tool.pl") << directory;
        EXPECT_EQ(probe.vars["ORLTGT"], suite.path("suite")) << directory;
    }
    // A second suite with its own link to the same shared launcher.
    std::string other = suite.addLauncher("tool", "other/cmd");
    suite.tree().writeFile("other/cmd/tool.pl", "");
    ProcessResult r = suite.run(other, {"tool"}, {{"PATH=" + suite.path("other/cmd") + ":" + suite.cmd()}, {}, "", ""});
    ProbeReport probe = parseProbe(r.out);
    EXPECT_EQ(probe.args.at(2), suite.path("other/cmd/tool.pl"));
    EXPECT_EQ(probe.vars["ORLTGT"], suite.path("other"));
}

// On POSIX a backslash is an ordinary file-name byte.
TEST(Trust, BackslashIsAFileNameByte)
{
    Suite suite;
    std::string launcher = suite.addLauncher("tool", "srv/bs\\cmd");
    suite.tree().writeFile("srv/bs\\cmd/tool.pl", "");
    ProcessResult r = suite.run(launcher, {launcher});
    ProbeReport probe = parseProbe(r.out);
    EXPECT_EQ(probe.args.at(2), suite.path("srv/bs\\cmd/tool.pl"));
    EXPECT_EQ(probe.vars.count("ORLTGT"), 0u);
    std::string weird = suite.addLauncher("we\\ird");
    suite.tree().writeFile("suite/cmd/we\\ird.pl", "");
    suite.tree().writeFile("suite/cmd/ird.pl", "");
    EXPECT_EQ(parseProbe(suite.run(weird, {weird}).out).args.at(2), suite.cmd() + "/we\\ird.pl");
}

// A suite below a directory whose name is not valid UTF-8: every path the
// launcher tests, exports and passes on keeps its bytes, in any locale.
TEST(Trust, NonUtf8DirectoryNames)
{
    Suite suite;
    suite.addLauncher("tool");
    suite.tree().writeFile("suite/cmd/tool.pl", "");
    const std::string base = suite.path("caf\xE9");
    ASSERT_EQ(mkdir(base.c_str(), 0755), 0);
    ASSERT_EQ(rename(suite.root().c_str(), (base + "/root").c_str()), 0);
    ASSERT_EQ(rename(suite.path("suite").c_str(), (base + "/suite").c_str()), 0);
    const std::string root = base + "/root", cmd = base + "/suite/cmd";
    for (const char* lang : {"LANG=C", "LANG=C.UTF-8", "LANG=en_US.ISO-8859-1"}) {
        ProcessOptions options{{lang, "KORVUNDIR=" + root}, {}, "", ""};
        ProcessResult r = suite.run(cmd + "/tool", {cmd + "/tool", "x"}, options);
        ProbeReport probe = parseProbe(r.out);
        EXPECT_EQ(r.status, 0) << lang << "\n" << r.err;
        EXPECT_EQ(probe.args, (Args{root + "/bin/intel/win32/Korvunperl", "-I" + root + "/lib/perl", cmd + "/tool.pl", "x"}))
            << lang;
        EXPECT_EQ(probe.vars["ORLTGT"], base + "/suite") << lang;
        EXPECT_EQ(probe.vars["ORLEMBIN"], root + "/bin/intel/win32") << lang;
        // The version report shows the cmd directory's bytes.
        r = suite.run(cmd + "/tool", {cmd + "/tool", "-V"}, options);
        EXPECT_EQ(r.out, versionReport("Korvun", "tool", cmd, base + "/suite", root)) << lang;
        // Found through PATH by its bare name as well.
        options.setEnv.push_back("PATH=" + cmd + ":/usr/bin:/bin");
        r = suite.run(cmd + "/tool", {"tool"}, options);
        EXPECT_EQ(parseProbe(r.out).args.at(2), cmd + "/tool.pl") << lang;
        // The fatal message shows the real bytes.
        r = suite.run(cmd + "/tool", {cmd + "/tool"}, {{lang, "KORVUNDIR=" + base}, {}, "", ""});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "Fatal Error: directory doesn't exist '" + base + "/lib/locale'\n") << lang;
    }
    // The catalogs below that directory are found.
    ProcessResult german = suite.run(cmd + "/tool", {cmd + "/tool", ""}, {{"LANG=de_DE.UTF-8", "KORVUNDIR=" + root}, {}, "", ""});
    EXPECT_EQ(german.err, "Korvun tool - WARNUNG: Unbekannte Option \"\" ignoriert\n"
                          "Korvun tool - WARNUNG: Unbekannte Option \"\" ignoriert\n");
    // The temporary tree is removed by a name Qt can spell.
    EXPECT_EQ(rename(base.c_str(), suite.path("cafe").c_str()), 0);
}

// A delivery mark that is a FIFO is not read, and opening it does not wait
// for a writer. The timeout only ends a hanging run; it is not a measure.
TEST(Trust, DeliveryMarkThatIsAFifo)
{
    Suite suite;
    std::string launcher = suite.addLauncher("tool");
    std::string mark = suite.root() + "/bin/intel/win32/delivery.mark";
    ASSERT_EQ(mkfifo(mark.c_str(), 0644), 0);
    ProcessResult r = suite.run("/usr/bin/timeout", {"timeout", "60", launcher, "-VERSION"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Korvun tool - INFO\n", 0), 0u) << r.out;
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

// The catalog helper serves the messages only: without it, or with one that
// hangs, the messages come in English and the run goes on with the script's
// own status, in bounded time.
TEST(Catalogs, WithoutAWorkingHelperEnglishAndTheRunGoesOn)
{
    Suite suite;
    suite.addLauncher("tool");
    suite.tree().writeFile("suite/cmd/tool.pl", "");
    std::string helper = suite.root() + "/lib/tools/perllauncher-catalogs";
    ProcessOptions german{{"LANG=de_DE.UTF-8", "PROBE_EXIT=4"}, {}, "", ""};
    ProcessResult r = suite.runTool("tool", {"", "x"}, german);
    EXPECT_EQ(r.err, "Korvun tool - WARNUNG: Unbekannte Option \"\" ignoriert\nexec status 4\n");
    ASSERT_EQ(unlink(helper.c_str()), 0);
    r = suite.runTool("tool", {"", "x"}, german);
    EXPECT_EQ(r.status, 4);
    EXPECT_TRUE(parseProbe(r.out).ran);
    EXPECT_EQ(r.err, "Korvun tool - WARNING: Unknown option \"\" ignored\nexec status 4\n");
    suite.tree().writeFile("root/lib/tools/perllauncher-catalogs", "#!/bin/sh\nexec sleep 60\n", true);
    auto start = std::chrono::steady_clock::now();
    r = suite.runTool("tool", {"", "x"}, german);
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "Korvun tool - WARNING: Unknown option \"\" ignored\nexec status 4\n");
    EXPECT_LT(seconds, 30) << "a hang, not a measure";
}

// The script starts with the descriptors the launcher was given, whether or
// not the launcher asked its catalog helper for a text first: no pipe end
// of that exchange is left open for it.
TEST(Catalogs, ScriptInheritsNothingOfTheHelper)
{
    Suite suite(Suite::Interpreter::Perl);
    suite.addLauncher("tool");
    suite.tree().writeFile("suite/cmd/tool.pl",
                           "opendir(my $d, '/proc/self/fd') or die;\n"
                           "my @fds = sort grep { /^\\d+$/ && $_ != fileno($d) } readdir($d);\n"
                           "print \"fds @fds\\n\";\n");
    ProcessResult quiet = suite.runTool("tool", {"x"});
    ProcessResult talking = suite.runTool("tool", {"-verbose", ""}, {{"LANG=de_DE.UTF-8"}, {}, "", ""});
    // The test's own runner may hand down more than 0, 1 and 2; both runs get
    // the same.
    EXPECT_EQ(quiet.out.rfind("fds 0 1 ", 0), 0u) << quiet.out << quiet.err;
    EXPECT_EQ(talking.out, quiet.out) << talking.err;
    EXPECT_NE(talking.err.find("WARNUNG"), std::string::npos) << "the helper answered: " << talking.err;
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

// Qt removes the options it knows (-qmljsdebugger...) from the vector it is
// given; the launcher's own arguments and the forwarded tail keep them all.
// The warning for "" or "-" comes first and creates the application object.
TEST_F(Launcher, QtOptionsAreOrdinaryArguments)
{
    addScript();
    const std::string unknown = "Korvun tool - WARNING: Unknown option \"\" ignored\n";
    const struct {
        Args args;
        Args received;
        std::string err;
    } cases[] = {
        {{"", "-qmljsdebugger=port:1", "a"}, {"\"", "-qmljsdebugger=port:1", "a"}, unknown},
        {{"-", "-qmljsdebugger", "x"},
         {"-", "-qmljsdebugger", "x"},
         "Korvun tool - WARNING: Ambiguous option \"-\", do you mean -VERBOSE ?\n"},
        {{"", "--qmljsdebugger=x", "y"}, {"\"", "--qmljsdebugger=x", "y"}, unknown},
        {{"-qmljsdebugger=1", "-V"}, {"-qmljsdebugger=1", "-V"}, echoPrefix() + " -qmljsdebugger=1 -V\n"},
    };
    for (const auto& c : cases) {
        ProcessResult r = suite.runTool("tool", c.args);
        EXPECT_EQ(r.status, 0) << c.args[1];
        EXPECT_EQ(r.err, c.err) << c.args[1];
        ProbeReport probe = parseProbe(r.out);
        ASSERT_TRUE(probe.ran) << c.args[1];
        EXPECT_EQ(Args(probe.args.begin() + 3, probe.args.end()), c.received);
    }
}

// The launcher's arguments after a shell command that runs it: $0 is the
// launcher, "$@" its arguments.
Args throughShell(const std::string& command, const std::string& launcher, const Args& args)
{
    Args argv = {"sh", "-c", command, launcher};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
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
    ProcessOptions options{{"DESCRIPTORS=" + report}, {}, "", ""};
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
    ProcessResult german = suite.runTool("tool", {big}, {{"LANG=de_DE.UTF-8"}, {}, "", ""});
    const std::string head = "Korvun tool - FEHLER: CreateProcess fehlgeschlagen!\nKorvun tool - \"" + interpreter +
                             "\" kann nicht gestartet werden: ";
    EXPECT_EQ(german.err.substr(0, head.size()), head) << german.err;
    EXPECT_EQ(german.err.substr(german.err.size() - status.size() - 1), "\n" + status) << german.err;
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
// the launcher survives to return its status (the probe exits with 130).
// SIGTERM and SIGHUP sent to the launcher alone are passed on to the child,
// which dies by them, and so does the launcher, without a word.
TEST(Signals, InterruptAndTermination)
{
    Suite suite;
    std::string launcher = suite.addLauncher("tool");
    suite.tree().writeFile("suite/cmd/tool.pl", "");
    const struct {
        int signal;
        bool wholeGroup;
        int status;
        int death;
        std::string err;
    } cases[] = {
        {SIGINT, true, 130, 0,
         "exec status 130\nKorvun tool - The following command-line caused an error\n" + suite.root() +
             "/bin/intel/win32/Korvunperl -I" + suite.root() + "/lib/perl " + suite.cmd() + "/tool.pl \n"},
        {SIGTERM, false, 143, SIGTERM, ""},
        {SIGHUP, false, 129, SIGHUP, ""},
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
        EXPECT_EQ(result.signal, c.death) << c.signal;
        EXPECT_EQ(result.err, c.err) << c.signal;
    }
}

// A child that dies by signal N ends the launcher by N, so that its caller
// sees what a direct run would show. The normal ends of a program (Ctrl-C,
// Ctrl-\, a closed pipe, a termination request, a hang-up) are not
// reported; the others are, as 128 + N. The launcher leaves no core of its
// own even where cores are allowed.
TEST_F(Launcher, DeathBySignalIsPassedOn)
{
    addScript();
    const std::string following = "Korvun tool - The following command-line caused an error\n" + interpreter() +
                                  " " + perlLib() + " " + script() + " a \n";
    const struct {
        int signal;
        bool quiet;
    } cases[] = {{SIGHUP, true},  {SIGINT, true},  {SIGQUIT, true}, {SIGPIPE, true},
                 {SIGTERM, true}, {SIGABRT, false}, {SIGKILL, false}, {SIGSEGV, false}};
    const std::string command = "ulimit -c unlimited 2>/dev/null; exec \"$0\" \"$@\"";
    for (const auto& c : cases) {
        ProcessOptions options{{"PROBE_SIGNAL=" + std::to_string(c.signal)}, {}, "", ""};
        ProcessResult r = suite.run("/bin/sh", throughShell(command, suite.cmd() + "/tool", {"a"}), options);
        EXPECT_EQ(r.signal, c.signal);
        EXPECT_FALSE(r.coreDumped) << c.signal;
        EXPECT_TRUE(parseProbe(r.out).ran);
        std::string status = std::to_string(128 + c.signal);
        EXPECT_EQ(r.err, c.quiet ? "" : "exec status " + status + "\n" + following) << c.signal;
        ProcessResult verbose = suite.runTool("tool", {"-verbose"}, options);
        EXPECT_EQ(verbose.signal, c.signal);
        EXPECT_EQ(verbose.err, echoPrefix() + " -verbose\nKorvun tool - The preceding command-line caused an error\n");
    }
}

// The same through a shell, with the real Perl: Ctrl-C stops a loop over the
// launcher as it stops a loop over the script, and a pipeline closed early
// makes no noise.
TEST(Signals, ShellsSeeWhatADirectRunShows)
{
    Suite suite(Suite::Interpreter::Perl);
    std::string launcher = suite.addLauncher("tool");
    std::string ready = suite.path("ready");
    // The first run says it is ready and waits for Ctrl-C; a second would end at once.
    suite.tree().writeFile("suite/cmd/tool.pl", "if (-e $ENV{READY}) { exit 0 }\n"
                                                "open my $f, '>', \"$ENV{READY}.new\" or die; print $f getpgrp();\n"
                                                "close $f; rename \"$ENV{READY}.new\", $ENV{READY}; sleep 60;\n");
    ProcessResult loop;
    std::thread runner([&] {
        loop = suite.run("/usr/bin/setsid",
                         {"setsid", "bash", "-c", "for f in 1 2; do \"$0\"; echo \"after $f\"; done", launcher},
                         {{"READY=" + ready}, {}, "", ""});
    });
    ASSERT_TRUE(waitForFile(ready));
    std::ifstream file(ready);
    pid_t group = 0;
    file >> group;
    ASSERT_GT(group, 1);
    kill(-group, SIGINT);
    runner.join();
    EXPECT_EQ(loop.out, "") << "the loop went on";
    EXPECT_EQ(loop.signal, SIGINT);
    EXPECT_EQ(loop.err, "");

    suite.tree().writeFile("suite/cmd/tool.pl", "$| = 1; print \"line $_\\n\" for 1 .. 100000;\n");
    ProcessResult pipeline = suite.run(
        "/bin/bash", {"bash", "-c", "\"$0\" | head -1; echo \"launcher ${PIPESTATUS[0]}\"", launcher});
    EXPECT_EQ(pipeline.out, "line 1\nlauncher 141\n");
    EXPECT_EQ(pipeline.err, "");
}

// A caller that ignores SIGCHLD (and so has the system reap its children)
// does not take the launcher's child away from it; the script starts with
// the default action, so its own waits work.
TEST(Signals, ChildSignalIgnoredByTheCaller)
{
    Suite suite(Suite::Interpreter::Perl);
    std::string launcher = suite.addLauncher("tool");
    suite.tree().writeFile("suite/cmd/tool.pl", "system('true'); print \"system $?\\n\"; exit 3;\n");
    ProcessResult r = suite.run("/usr/bin/perl", {"perl", "-e", "$SIG{CHLD} = 'IGNORE'; exec @ARGV", launcher, "x"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "system 0\n");
    EXPECT_EQ(r.err, "exec status 3\n");
}

} // namespace
