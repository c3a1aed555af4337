// The built launcher run as a user runs it, in temporary suites.
#include "e2e/suite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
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
    EXPECT_EQ(missing.err, "Korvun tool - ERROR: CreateProcess failed!\nexec status 1\n");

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
