// Planted files, links and odd path bytes: the launcher runs only what its
// suite holds.
#include "e2e/launcher_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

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
            ProcessOptions options = ProcessOptions().env({std::string("PATH=") + c.path}).in(suite.path("work"));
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
    ProcessResult r = suite.runTool("tool", {"x"},
                                    ProcessOptions().env({"PATH=" + suite.path("perl") + ":/usr/bin:/bin"}));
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
                                    ProcessOptions().env({"PATH=" + suite.path(directory) + ":/usr/bin:/bin"}));
        ProbeReport probe = parseProbe(r.out);
        EXPECT_EQ(probe.args.at(2), suite.cmd() + "/tool.pl") << directory;
        EXPECT_EQ(probe.vars["ORLTGT"], suite.path("suite")) << directory;
    }
    // A second suite with its own link to the same shared launcher.
    std::string other = suite.addLauncher("tool", "other/cmd");
    suite.tree().writeFile("other/cmd/tool.pl", "");
    ProcessResult r = suite.run(other, {"tool"},
                                ProcessOptions().env({"PATH=" + suite.path("other/cmd") + ":" + suite.cmd()}));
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
        ProcessOptions options = ProcessOptions().env({lang, "KORVUNDIR=" + root});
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
        r = suite.run(cmd + "/tool", {cmd + "/tool"}, ProcessOptions().env({lang, "KORVUNDIR=" + base}));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "Fatal Error: directory doesn't exist '" + base + "/lib/locale'\n") << lang;
    }
    // The catalogs below that directory are found.
    ProcessResult german = suite.run(cmd + "/tool", {cmd + "/tool", ""},
                                     ProcessOptions().env({"LANG=de_DE.UTF-8", "KORVUNDIR=" + root}));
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

} // namespace
